#pragma once

// `velk poll <agent> listen`: the long-running listener of one agent. It creates the agent
// directory (and the state home) when missing, publishes a fresh session in info.json at once,
// and then on every pulse claims and prints the pending messages, one line each, flushing after
// each. It runs until one of these, checked at least every kWatchInterval:
//
//   - the stop marker appears (written by `velk stop`): one last delivery, then exit 0;
//   - the agent directory disappears (its sandbox was removed): exit 1;
//   - the user's home directory it started with (HOME, else USERPROFILE), a throw-away sandbox
//     when a test runs it, disappears: exit 1;
//   - a write to `out` fails: exit 1 (where the system ends the process on a broken pipe first,
//     that ends it all the same);
//   - nobody can read its standard output any more (output_probe.hpp), even while it has
//     nothing to deliver: exit 1. Undelivered messages stay where they are.

#include <chrono>
#include <filesystem>
#include <ostream>

#include "command_line.hpp"
#include "faults.hpp"

namespace velk {

inline constexpr std::chrono::milliseconds kWatchInterval{20};

int run_listener(const ListenCommand& command, Fault fault, const std::filesystem::path& home,
                 std::ostream& out, std::ostream& err);

}  // namespace velk
