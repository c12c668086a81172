#pragma once
// The exactly-once race: a listener, one send, hook-check 50 ms later while the listener may
// already be delivering, then stop, and the token counted on both paths. The total must be 1.
//
//   race_check::run_race_scenario(race_check::kToolPath);  // returns, or panics with the step's
//                                                          // message
//
// Runs on the calling thread (the test's) and blocks it for at least 550 ms and at most about
// 14.5 s plus the tool's run times. Everything it creates is released in reverse order of
// creation, the sandbox home last, also while a panic unwinds. When it fails before the listener
// is killed, the listener is released without being stopped: it ends by itself once its state
// directory has gone with the sandbox home, and the detached reader thread with it.

#include <string_view>

namespace race_check {

void run_race_scenario(std::string_view tool);

}  // namespace race_check
