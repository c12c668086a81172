// The portable part of the clocks: counting nanoseconds since 1970 and writing them out.

#include <algorithm>

#include "platform/clock.hpp"

namespace harness::platform {

// Seconds and remainder are converted apart, so that the multiplication runs in 128 bits; a signed
// 64-bit count of nanoseconds would end in the year 2262.
WallNanos nanos_since_epoch(std::chrono::system_clock::time_point time) {
    const auto since_epoch = time.time_since_epoch();
    if (since_epoch.count() < 0) return 0;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
    const auto rest = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - seconds);
    return static_cast<WallNanos>(seconds.count()) * 1'000'000'000u +
           static_cast<WallNanos>(rest.count());
}

std::string to_decimal(WallNanos value) {
    std::string digits;
    // Runs at least once, so that 0 gives "0". Digits come out lowest first: 120 is collected as
    // "021" and then reversed.
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

}  // namespace harness::platform
