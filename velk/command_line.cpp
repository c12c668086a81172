/*
 * Turns the argument list into one `Command`: a command with its checked fields, or a `UsageError`
 * holding the text to show. `parse_command_line` chooses by the first word and leaves "poll" with
 * its options to `parse_listen`. The list must start at the command itself, without the program's
 * name. Argument counts are checked before any element is read, and agent names before a command
 * is built from them.
 */
#include "command_line.hpp"

#include <charconv>
#include <cstdint>
#include <optional>

#include "state_dir.hpp"

namespace velk {

namespace {

// The longest pulse interval accepted: one day.
constexpr std::int64_t kMaxPulseMilliseconds = 24 * 60 * 60 * 1000;

// A positive decimal integer of milliseconds, digits only, at most one day.
std::optional<std::chrono::milliseconds> parse_pulse_interval(std::string_view text) {
    // Needed because `from_chars` alone would take a leading minus sign.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone can still exceed 64 bits: a run of twenty nines stops here with an out-of-range
    // error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // 86400000 passes; 0 and 86400001 do not.
    if (value <= 0 || value > kMaxPulseMilliseconds) return std::nullopt;
    return std::chrono::milliseconds(value);
}

UsageError wrong_arguments(std::string_view command) {
    return UsageError{"wrong arguments for '" + std::string(command) + "'"};
}

// The result is the error, so std::nullopt means that the name is valid.
std::optional<UsageError> check_agent(std::string_view agent) {
    if (is_valid_agent_name(agent)) return std::nullopt;
    return UsageError{"invalid agent name '" + std::string(agent) +
                      "': it must be a non-empty name without path separators, not '.' or '..'"};
}

Command parse_listen(std::span<const std::string_view> arguments) {
    // The size test comes first so that elements 1 and 2 exist; "poll agent_1 listen" is the
    // shortest form accepted.
    if (arguments.size() < 3 || arguments[2] != "listen") return wrong_arguments("poll");
    if (auto error = check_agent(arguments[1])) return *error;
    ListenCommand command{std::string(arguments[1])};
    bool seen_setup = false;
    bool seen_interval = false;
    for (std::size_t i = 3; i < arguments.size(); ++i) {
        // Options may come in either order but once each: a repeated one fails its `seen` test and
        // ends in the "unexpected argument" branch.
        if (arguments[i] == "--setup" && !seen_setup) {
            seen_setup = true;
        } else if (arguments[i] == "--pulse-interval" && !seen_interval) {
            if (i + 1 == arguments.size()) return UsageError{"--pulse-interval needs a value"};
            // The increment consumes the value, so the loop does not read it as an option, and the
            // error below quotes the value rather than the option's name.
            const auto interval = parse_pulse_interval(arguments[++i]);
            if (!interval) {
                return UsageError{
                    "--pulse-interval must be a positive whole number of "
                    "milliseconds up to 86400000, not '" +
                    std::string(arguments[i]) + "'"};
            }
            command.pulse_interval = *interval;
            seen_interval = true;
        } else {
            return UsageError{"unexpected argument '" + std::string(arguments[i]) + "'"};
        }
    }
    return command;
}

}  // namespace

Command parse_command_line(std::span<const std::string_view> arguments) {
    if (arguments.empty()) return UsageError{"no command given"};
    const std::string_view command = arguments[0];
    if (command == "poll") return parse_listen(arguments);
    if (command == "send") {
        if (arguments.size() != 3) return wrong_arguments(command);
        if (auto error = check_agent(arguments[1])) return *error;
        // The message text is taken as it is, so an empty one is accepted.
        return SendCommand{std::string(arguments[1]), std::string(arguments[2])};
    }
    if (command == "hook-check") {
        if (arguments.size() != 1) return wrong_arguments(command);
        return HookCheckCommand{};
    }
    if (command == "stop") {
        if (arguments.size() != 2) return wrong_arguments(command);
        if (auto error = check_agent(arguments[1])) return *error;
        return StopCommand{std::string(arguments[1])};
    }
    // Help must stand alone: "--help x" falls through and is reported as an unknown command.
    if ((command == "--help" || command == "-h") && arguments.size() == 1) return HelpCommand{};
    return UsageError{"unknown command '" + std::string(command) + "'"};
}

}  // namespace velk
