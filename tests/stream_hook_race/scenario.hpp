#pragma once
// The exactly-once race: a listener, one send, hook-check 50 ms later while the listener may
// already be delivering, then stop, and the token counted on both paths. The total must be 1.
//
//   race_check::run_race_scenario(race_check::kToolPath);  // returns, or panics with the step's
//                                                          // message
//
// Runs on the calling thread (the test's) and blocks it for at least 550 ms and at most about
// 14.5 s plus the tool's run times, each of which `bounds` limits. Everything it creates is
// released in reverse order of creation, the sandbox home last, also while a panic unwinds: a
// failure after the listener started kills the listener (with everything it started), waits for
// it and for the reader thread, and only then removes the sandbox home. Asked to end from
// outside (termination_cleanup.hpp), it kills its tools and removes its sandbox home first.

#include <string_view>

#include "tool_bounds.hpp"

namespace race_check {

void run_race_scenario(std::string_view tool, const ToolBounds& bounds = kGenerousBounds);

}  // namespace race_check
