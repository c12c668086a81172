#pragma once

// `velk hook-check`: hands over the pending messages of the agent whose listener published the
// given session. The session id is the variable VELK_SESSION_ID when it is set and not empty,
// else the member "session_id" of the JSON object on `in`; the agent is found by scanning the
// info.json of every agent in the state home. Each message is claimed before it is printed, one
// line each. Nothing to do (no session, no such agent, unreadable state) is not an error: the
// result is always 0.

#include <filesystem>
#include <istream>
#include <ostream>

#include "faults.hpp"

namespace velk {

int run_hook_check(Fault fault, const std::filesystem::path& home, std::istream& in,
                   std::ostream& out, std::ostream& err);

}  // namespace velk
