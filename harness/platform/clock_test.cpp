/*
 * Checks how system-clock times become unsigned 128-bit nanosecond counts and decimal text, then
 * tries the live clock and sleeping. Fixed time points are built by adding durations to the epoch,
 * so most cases need no real clock. Expected values that depend on clock resolution are computed
 * from the tick constants, which lets the same cases hold for nanosecond and microsecond ticks.
 */
#include "platform/clock.hpp"

#include <gtest/gtest.h>

namespace harness::platform {
namespace {

using std::chrono::system_clock;
using namespace std::chrono_literals;

constexpr WallNanos kMaxNanos = ~WallNanos{0};
// The system clock's tick: a nanosecond with libstdc++, a microsecond with libc++.
constexpr WallNanos kNanosPerTick =
    WallNanos{1'000'000'000} * system_clock::period::num / system_clock::period::den;
constexpr system_clock::duration kTick{1};

TEST(ClockTest, DecimalHasNoLeadingZeros) {
    struct Case {
        WallNanos value;
        const char* text;
    };
    // The shifted value is 2^64, the first that no longer fits in 64 bits.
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
    EXPECT_EQ(nanos_since_epoch(epoch + kTick), kNanosPerTick);
    EXPECT_EQ(to_decimal(nanos_since_epoch(epoch + 1'766'200'000s + 123'456us)),
              "1766200000123456000");
    // One tick more: with a nanosecond tick the count ends in 123456001, with a microsecond tick
    // in 123457000.
    EXPECT_EQ(to_decimal(nanos_since_epoch(epoch + 1'766'200'000s + 123'456us + kTick)),
              to_decimal(1'766'200'000'123'456'000u + kNanosPerTick));
    // Times before the epoch must clamp to zero; a negative count cast to the unsigned type would
    // become huge.
    EXPECT_EQ(to_decimal(nanos_since_epoch(epoch - kTick)), "0");
    EXPECT_EQ(to_decimal(nanos_since_epoch(epoch - 24h * 365)), "0");
    EXPECT_EQ(to_decimal(nanos_since_epoch(system_clock::time_point::min())), "0");
}

// With a 64-bit count of microseconds, the maximum times 1000 is about 9.2e21, beyond 64 bits, so
// the multiplication has to happen in WallNanos.
TEST(ClockTest, LatestRepresentableTimeDoesNotOverflow) {
    const auto latest = system_clock::time_point::max();
    EXPECT_EQ(nanos_since_epoch(latest),
              static_cast<WallNanos>(latest.time_since_epoch().count()) * kNanosPerTick);
}

TEST(ClockTest, WallClockIsAfterTheEpochAndAgreesWithTheSystemClock) {
    EXPECT_TRUE(wall_clock_after_epoch());
    const WallNanos before = nanos_since_epoch(system_clock::now());
    const WallNanos now = wall_clock_ns();
    const WallNanos after = nanos_since_epoch(system_clock::now());
    EXPECT_LE(before, now);
    // The system clock's reading is cut to its tick (a microsecond with libc++).
    EXPECT_LT(now, after + kNanosPerTick);
}

TEST(ClockTest, SleepLastsAtLeastItsTime) {
    const Instant start = monotonic_now();
    sleep_ms(20);
    EXPECT_GE(monotonic_now() - start, 20ms);
    sleep_ms(0);
}

}  // namespace
}  // namespace harness::platform
