#pragma once

// `velk stop <agent>`: asks every running listener of the agent to end, by writing the stop
// marker in the agent directory atomically; a listener sees it within its watch interval (see
// listener.hpp), delivers what is still pending and exits. Returns 0 once the marker is written
// and the listener has ended (waiting at most a second for one that ignores the marker), 1 with
// a message on `err` when the agent has no state directory or the marker cannot be written.

#include <filesystem>
#include <ostream>

#include "command_line.hpp"
#include "faults.hpp"

namespace velk {

int run_stop(const StopCommand& command, Fault fault, const std::filesystem::path& home,
             std::ostream& out, std::ostream& err);

}  // namespace velk
