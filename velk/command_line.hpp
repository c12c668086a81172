#pragma once

// The tool's command line:
//
//     velk poll <agent> listen [--setup] [--pulse-interval <ms>]
//     velk send <agent> <sender>
//     velk hook-check
//     velk stop <agent>
//     velk --help
//
// parse_command_line turns the arguments after the program name into one command, or into a
// UsageError whose message says what is wrong; main prints it with kUsageLine and exits 2.

#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace velk {

inline constexpr std::string_view kUsageLine =
    "usage: velk poll <agent> listen [--setup] [--pulse-interval <ms>] | velk send <agent> "
    "<sender> | velk hook-check | velk stop <agent>";

// The pulse interval when the command line gives none.
inline constexpr std::chrono::milliseconds kDefaultPulseInterval{1000};

struct ListenCommand {
    std::string agent;
    std::chrono::milliseconds pulse_interval = kDefaultPulseInterval;
};

struct SendCommand {
    std::string agent;
    std::string sender;
};

struct HookCheckCommand {};

struct StopCommand {
    std::string agent;
};

struct HelpCommand {};

struct UsageError {
    std::string message;
};

using Command = std::variant<ListenCommand, SendCommand, HookCheckCommand, StopCommand, HelpCommand,
                             UsageError>;

Command parse_command_line(std::span<const std::string_view> arguments);

}  // namespace velk
