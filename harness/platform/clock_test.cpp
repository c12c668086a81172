#include "platform/clock.hpp"

#include <gtest/gtest.h>

namespace harness::platform {
namespace {

using std::chrono::system_clock;
using namespace std::chrono_literals;

constexpr WallNanos kMaxNanos = ~WallNanos{0};

TEST(ClockTest, DecimalHasNoLeadingZeros) {
    struct Case {
        WallNanos value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {10, "10"},
        {1'000'000'000, "1000000000"},
        {WallNanos{1} << 64, "18446744073709551616"},
        {kMaxNanos, "340282366920938463463374607431768211455"},
    };
    for (const Case& entry : cases) EXPECT_EQ(to_decimal(entry.value), entry.text);
}

TEST(ClockTest, NanosSinceEpochCountsFrom1970AndIsZeroBefore) {
    const system_clock::time_point epoch{};
    EXPECT_EQ(to_decimal(nanos_since_epoch(epoch)), "0");
    EXPECT_EQ(to_decimal(nanos_since_epoch(epoch + 1ns)), "1");
    EXPECT_EQ(to_decimal(nanos_since_epoch(epoch + 1'766'200'000s + 123'456'789ns)),
              "1766200000123456789");
    EXPECT_EQ(to_decimal(nanos_since_epoch(epoch - 1ns)), "0");
    EXPECT_EQ(to_decimal(nanos_since_epoch(epoch - 24h * 365)), "0");
    EXPECT_EQ(to_decimal(nanos_since_epoch(system_clock::time_point::min())), "0");
}

TEST(ClockTest, LatestRepresentableTimeDoesNotOverflow) {
    const auto latest = system_clock::time_point::max();
    const auto nanos =
        std::chrono::duration_cast<std::chrono::nanoseconds>(latest.time_since_epoch());
    EXPECT_EQ(nanos_since_epoch(latest), static_cast<WallNanos>(nanos.count()));
}

TEST(ClockTest, WallClockIsAfterTheEpochAndAgreesWithTheSystemClock) {
    EXPECT_TRUE(wall_clock_after_epoch());
    const WallNanos before = nanos_since_epoch(system_clock::now());
    const WallNanos now = wall_clock_ns();
    const WallNanos after = nanos_since_epoch(system_clock::now());
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST(ClockTest, SleepLastsAtLeastItsTime) {
    const Instant start = monotonic_now();
    sleep_ms(20);
    EXPECT_GE(monotonic_now() - start, 20ms);
    sleep_ms(0);
}

}  // namespace
}  // namespace harness::platform
