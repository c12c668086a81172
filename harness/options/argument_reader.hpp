#pragma once
// Splitting the arguments after the program's path into options and free arguments, with
// the reading errors (unknown names, misplaced or missing values, repeated options).
//
//   auto read = read_arguments(std::span(args).subspan(1));
//   if (!read) return CommandLineError{read.error()};
//   if (read->present(Opt::help)) ...

#include <array>
#include <span>
#include <string>
#include <vector>

#include "harness/result.hpp"
#include "options/option_table.hpp"

namespace harness {

struct ReadArguments {
    // Per entry of kReadOptions: one element per appearance, the value or "" for a flag.
    std::array<std::vector<std::string>, kReadOptionCount> appearances;
    std::vector<std::string> free;

    bool present(Opt which) const { return !values(which).empty(); }
    const std::vector<std::string>& values(Opt which) const {
        return appearances[static_cast<std::size_t>(which)];
    }
    // The value of an option that appears at most once; only meaningful when present.
    const std::string& value(Opt which) const { return values(which).front(); }
};

// `args` excludes the program's path. The error is the message without "error: ".
Result<ReadArguments, std::string> read_arguments(std::span<const std::string> args);

}  // namespace harness
