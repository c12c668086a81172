#pragma once
// How a child's arguments and environment are written where the system passes them as one
// command line and one block of "NAME=value" entries (Windows). Portable text handling, so
// that the rules are tested on every system; process_windows.cpp converts the results to
// UTF-16 and hands them to CreateProcessW.
//
//   auto line = platform::quoted_command_line("C:\\Program Files\\velk.exe", {"send", "a b"});
//   // "\"C:\\Program Files\\velk.exe\" send \"a b\""

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness/result.hpp"

namespace harness::platform {

// The program's own name first, then each argument written so that the child's parser
// (CommandLineToArgvW, the C runtime) reads back exactly the same vector. A program path that
// holds a quote cannot be written (the parser gives no escape for it there): InvalidInput.
Result<std::string> quoted_command_line(std::string_view program,
                                        const std::vector<std::string>& args);

// The entries of the inherited environment with the overrides applied in order; an override
// replaces every entry of the same name, compared without ASCII case as the system does.
// Entries that begin with "=" (the per-drive directories) keep that "=" in their name. An
// empty name or one holding "=" is InvalidInput.
Result<std::vector<std::string>> environment_with(
    std::vector<std::string> inherited,
    const std::vector<std::pair<std::string, std::string>>& overrides);

}  // namespace harness::platform
