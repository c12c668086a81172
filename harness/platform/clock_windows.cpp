// The wall clock and sleeping on Windows. The system clock counts 100-ns intervals since
// 1601-01-01, so every nanosecond count here is a multiple of 100.

#include <windows.h>

#include <cstdint>

#include "platform/clock.hpp"

namespace harness::platform {

namespace {

// 1970-01-01 00:00:00 UTC in intervals since the system clock's origin.
constexpr std::uint64_t kEpochIntervals = 116444736000000000u;
constexpr std::uint64_t kNanosPerInterval = 100;

std::uint64_t intervals_since_1601() {
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    return (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

}  // namespace

WallNanos wall_clock_ns() {
    const std::uint64_t intervals = intervals_since_1601();
    if (intervals < kEpochIntervals) return 0;
    return static_cast<WallNanos>(intervals - kEpochIntervals) * kNanosPerInterval;
}

bool wall_clock_after_epoch() {
    return intervals_since_1601() >= kEpochIntervals;
}

void sleep_ms(std::uint64_t milliseconds) {
    // One Sleep takes less than INFINITE, which would never return.
    constexpr std::uint64_t kLongestSleep = 0xFFFF'FFFEu;
    while (milliseconds > 0) {
        const std::uint64_t step = milliseconds < kLongestSleep ? milliseconds : kLongestSleep;
        Sleep(static_cast<DWORD>(step));
        milliseconds -= step;
    }
}

}  // namespace harness::platform
