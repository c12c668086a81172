#pragma once
// Repeating an operation that may fail for a moment, for a bounded time.
//
//   Status removed = platform::retry_for(3000ms, 20ms, [&] { return remove_once(path); });
//
// Portable; it only sleeps between attempts.

#include <chrono>
#include <functional>

#include "harness/result.hpp"

namespace harness::platform {

// Calls `attempt` until it succeeds or `patience` has passed since the first call, sleeping
// `nap` between calls. Returns the last attempt's result; `attempt` runs at least once.
Status retry_for(std::chrono::milliseconds patience, std::chrono::milliseconds nap,
                 const std::function<Status()>& attempt);

}  // namespace harness::platform
