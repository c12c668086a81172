// The wall clock and sleeping on POSIX.

#include <time.h>

#include <cerrno>

#include "platform/clock.hpp"

namespace harness::platform {

namespace {

timespec wall_clock_now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

}  // namespace

WallNanos wall_clock_ns() {
    const timespec now = wall_clock_now();
    // A negative value cast to the unsigned type would become a huge count.
    if (now.tv_sec < 0) return 0;
    return static_cast<WallNanos>(now.tv_sec) * 1'000'000'000u +
           static_cast<WallNanos>(now.tv_nsec);
}

bool wall_clock_after_epoch() {
    return wall_clock_now().tv_sec >= 0;
}

void sleep_ms(std::uint64_t milliseconds) {
    // 1500 ms becomes 1 s and 500,000,000 ns, as nanosleep wants less than a full second there.
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1'000'000};
    // An interrupted sleep leaves the rest in remaining and goes on from there; another error ends
    // the loop.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

}  // namespace harness::platform
