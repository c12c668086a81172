#pragma once

// `velk send <agent> <sender>`: reads the message body from `in` up to the end of input, removes
// one trailing newline and stores the body as a pending message of the agent. The agent must
// have a state directory (its listener made it); otherwise the error goes to `err` and the
// result is 1. Returns 0 once the message is stored.

#include <filesystem>
#include <istream>
#include <ostream>

#include "command_line.hpp"
#include "faults.hpp"

namespace velk {

// The one line that send writes under the fault `send-fails` before it exits with 3.
inline constexpr std::string_view kSendFailsLine = "velk: send failed: injected fault send-fails\n";

int run_send(const SendCommand& command, Fault fault, const std::filesystem::path& home,
             std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace velk
