/*
 * Checks that the list of running names follows object lifetimes: a name is listed from its
 * RunningTest's construction until its destruction.
 */
#include "execution/running_tests.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace harness {
namespace {

TEST(RunningTests, NamesEveryLiveTestInStartOrder) {
    EXPECT_EQ(running_test_names(), "none");
    // Optional, so that reset() can destroy this entry before its scope ends.
    std::optional<RunningTest> first(std::in_place, "table::open/zstd");
    {
        RunningTest second("Cache::evicts");
        EXPECT_EQ(running_test_names(), "`table::open/zstd`, `Cache::evicts`");
    }
    EXPECT_EQ(running_test_names(), "`table::open/zstd`");
    first.reset();
    EXPECT_EQ(running_test_names(), "none");
}

}  // namespace
}  // namespace harness
