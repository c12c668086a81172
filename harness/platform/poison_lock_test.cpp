/*
 * Exercises when a lock becomes poisoned. A guard compares the number of uncaught exceptions at
 * its release with the number when it was taken, so an exception that starts while it is held
 * marks the lock. The tests cover a holder that unwinds, one that returns, and one that locks
 * during an unwind already under way.
 */
#include "platform/poison_lock.hpp"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace harness::platform {
namespace {

void append_then_throw(PoisonLock<std::string>& lock) {
    auto guard = lock.lock();
    ASSERT_TRUE(guard.ok());
    (*guard)->append("before the failure");
    throw std::runtime_error("holder fails");
}

TEST(PoisonLockTest, HolderThatUnwindsPoisonsTheLockAndTheValueStaysReadable) {
    PoisonLock<std::string> lock;
    EXPECT_THROW(append_then_throw(lock), std::runtime_error);
    EXPECT_TRUE(lock.is_poisoned());
    auto guard = lock.lock();
    ASSERT_FALSE(guard.ok());
    EXPECT_EQ(debug_form(guard.error()), "PoisonError { .. }");
    EXPECT_EQ(*guard.error().guard, "before the failure");
}

TEST(PoisonLockTest, HolderThatReturnsLeavesTheLockClean) {
    PoisonLock<std::string> lock("start");
    {
        // The scope releases the guard before is_poisoned(), which locks the same non-recursive
        // mutex.
        auto guard = lock.lock();
        ASSERT_TRUE(guard.ok());
        (*guard)->append("+more");
    }
    EXPECT_FALSE(lock.is_poisoned());
    auto guard = lock.lock();
    ASSERT_TRUE(guard.ok());
    EXPECT_EQ(**guard, "start+more");
}

TEST(PoisonLockTest, LockTakenDuringAnotherUnwindIsNotPoisonedByIt) {
    PoisonLock<int> lock(1);
    struct TakesLockWhileUnwinding {
        PoisonLock<int>& lock;
        ~TakesLockWhileUnwinding() {
            // One exception is in flight both when this guard is taken and when it is released; 1
            // > 1 is false, so nothing is poisoned.
            auto guard = lock.lock();
            if (guard.ok()) **guard = 2;
        }
    };
    try {
        TakesLockWhileUnwinding taker{lock};
        throw 0;
    } catch (int) {
    }
    EXPECT_FALSE(lock.is_poisoned());
    auto guard = lock.lock();
    ASSERT_TRUE(guard.ok());
    EXPECT_EQ(**guard, 2);
}

}  // namespace
}  // namespace harness::platform
