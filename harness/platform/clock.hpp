#pragma once
// Clocks: the monotonic clock for every duration and deadline, the wall clock only for
// unique names and the shuffle seed.

#include <chrono>
#include <cstdint>
#include <string>

namespace harness::platform {

using MonotonicClock = std::chrono::steady_clock;
using Instant = MonotonicClock::time_point;

inline Instant monotonic_now() {
    return MonotonicClock::now();
}

__extension__ using WallNanos = unsigned __int128;

// Nanoseconds from 1970-01-01 00:00:00 UTC to now; 0 when the clock reads earlier.
// On Windows every count is a multiple of 100.
WallNanos wall_clock_ns();
// Whether the wall clock reads 1970 or later (the shuffle seed needs it).
bool wall_clock_after_epoch();
// The count for a given wall-clock time point (0 before the epoch).
WallNanos nanos_since_epoch(std::chrono::system_clock::time_point time);

std::string to_decimal(WallNanos value);

void sleep_ms(std::uint64_t milliseconds);

}  // namespace harness::platform
