#pragma once
// The process's environment: arguments, variables, id, processors, the console.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/result.hpp"

namespace harness::platform {

// The argument vector as the operating system gave it, the program's path first. Fails when
// the system cannot tell (on Linux: /proc not mounted, or no descriptor left to read it).
Result<std::vector<std::string>> argument_vector();
// The arguments `main` received (or what a program left of them), as UTF-8 text. On Windows an
// argument that main received unchanged is taken from the UTF-16 command line, exactly; one
// the program made itself is read in the ANSI code page that main's arguments use.
Result<std::vector<std::string>> argument_vector(int argc, const char* const* argv);
// The variable's text; absent when unset or not valid UTF-8.
std::optional<std::string> env_var(std::string_view name);
std::uint32_t process_id();
// The number of logical processors; 0 when the system cannot tell.
std::size_t logical_processors();
bool stdout_is_terminal();

// Unbuffered writes of all of `text` to the process's standard output and error.
Status write_stdout(std::string_view text);
Status write_stderr(std::string_view text);

// Ends the process at once with `status`, without running destructors of static objects
// (threads abandoned by fail-fast may still be running).
[[noreturn]] void exit_now(int status);

}  // namespace harness::platform
