/*
 * Drives retry_for() with counting lambdas on the real clock, through a late success, a lasting
 * failure and an immediate success.
 */
#include "platform/retry.hpp"

#include <gtest/gtest.h>

#include "platform/clock.hpp"

namespace harness::platform {
namespace {

using namespace std::chrono_literals;

Status failure() {
    return Error::simple(ErrorKind::PermissionDenied);
}

TEST(RetryTest, RepeatsAFailingAttemptUntilItSucceeds) {
    int calls = 0;
    const Status result = retry_for(10s, 1ms, [&]() -> Status {
        ++calls;
        // Calls 1 to 3 fail and call 4 succeeds; three naps of 1ms stay far below the 10s
        // patience.
        return calls < 4 ? failure() : Status{};
    });
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(calls, 4);
}

TEST(RetryTest, GivesUpWithTheLastErrorOncePatienceHasPassed) {
    int calls = 0;
    const Instant started = monotonic_now();
    const Status result = retry_for(50ms, 5ms, [&] {
        ++calls;
        return failure();
    });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind(), ErrorKind::PermissionDenied);
    // `started` is read before retry_for() sets its deadline, so the measured time cannot be
    // shorter than the patience.
    EXPECT_GE(monotonic_now() - started, 50ms);
    EXPECT_GT(calls, 1);
}

TEST(RetryTest, ASuccessAtOnceIsOneAttempt) {
    int calls = 0;
    EXPECT_TRUE(retry_for(10s, 1ms, [&] {
                    ++calls;
                    return Status{};
                }).ok());
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace harness::platform
