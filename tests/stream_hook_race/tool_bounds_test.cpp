/*
 * Pins the exact wording of the timeout messages, so a change of text must be made here too.
 */
#include "tool_bounds.hpp"

#include <gtest/gtest.h>

namespace race_check {
namespace {

using std::chrono::milliseconds;

TEST(ToolBoundsTest, OverrunMessagesNameTheStepAndTheBound) {
    EXPECT_EQ(overrun_message("send", milliseconds(60000)), "send did not end within 60 s");
    EXPECT_EQ(held_output_message("send"),
              "send exited, but a process it started kept its output open");
    // 1500 is not a whole number of seconds, and the suffix brings its own leading space.
    EXPECT_EQ(overrun_message("listener", milliseconds(1500), " of its kill"),
              "listener did not end within 1500 ms of its kill");
    EXPECT_EQ(bound_text(milliseconds(0)), "0 s");
}

}  // namespace
}  // namespace race_check
