/*
 * Checks that the calling process counts as running, while the same id with a start one higher
 * does not.
 */
#include "platform/process_identity.hpp"

#include <gtest/gtest.h>

namespace harness::platform {
namespace {

TEST(ProcessIdentityTest, TheCallingProcessRunsAndAnotherStartOfItsIdDoesNot) {
    const ProcessIdentity self = own_process_identity();
    EXPECT_NE(self.start, 0u);
    EXPECT_TRUE(is_running(self));
    EXPECT_FALSE(is_running({self.id, self.start + 1}));
}

}  // namespace
}  // namespace harness::platform
