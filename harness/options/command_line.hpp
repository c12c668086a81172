#pragma once
// Reading the command line and the environment settings into RunOptions.
//
// A pure function of the argument list and an environment lookup: nothing is printed here.
// The harness entry writes the usage text, the error line or the warnings it returns.
//
//   auto outcome =
//       harness::read_command_line(platform::argument_vector(), platform::env_var, styles);
//   if (auto* parsed = std::get_if<harness::ParsedCommandLine>(&outcome)) run(parsed->options);

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "harness/result.hpp"
#include "options/report_style_row.hpp"
#include "options/run_options.hpp"

namespace harness {

// The variable's text, absent when unset or not valid text.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

struct ParsedCommandLine {
    RunOptions options;
    std::vector<std::string> warnings;  // written to standard error as they are (no line end added)
};
struct HelpRequested {
    std::string usage_text;  // written to standard output; the process ends with 0
};
struct CommandLineError {
    std::string message;  // written as "error: <message>\n" to standard error; exit 101
};
// A shuffle-seed or time-threshold variable that is not a number: the harness entry panics
// with the message on the main thread.
struct FatalSetting {
    std::string message;
};
using CommandLineOutcome =
    std::variant<ParsedCommandLine, HelpRequested, CommandLineError, FatalSetting>;

// `args` is the whole argument vector, the program's path first (it may be empty). `styles`
// are the report styles --format chooses from (at least one); the first is the default.
CommandLineOutcome read_command_line(std::span<const std::string> args, const EnvLookup& env,
                                     ReportStyles styles);

// The number of tests run at once. Reads the thread-count variable each time; the error of a
// bad value is the fatal message the entry panics with.
Result<std::size_t, std::string> effective_thread_count(const RunOptions& options,
                                                        const EnvLookup& env,
                                                        std::size_t logical_processors);

bool colour_wanted(const RunOptions& options, bool stdout_is_terminal);

}  // namespace harness
