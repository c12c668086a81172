/*
 * Checks that spawned threads write into their parent's capture, that joining reports failure, and
 * that a released thread keeps running. The fixture installs a fresh buffer on the test's own
 * thread, and threads spawned from there inherit it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <iostream>
#include <memory>
#include <string>

#include "core/capture.hpp"
#include "harness/panic.hpp"
#include "harness/thread.hpp"

namespace harness {
namespace {

class SpawnTest : public testing::Test {
  protected:
    void SetUp() override {
        install_capture_streams();
        set_current_capture(buffer);
    }
    void TearDown() override { set_current_capture(nullptr); }

    SharedOutputBuffer buffer = std::make_shared<OutputBuffer>();
};

TEST_F(SpawnTest, ThreadsInheritTheCaptureDownEveryGeneration) {
    Thread child = spawn([] {
        std::cout << "child\n";
        Thread grandchild = spawn([] { std::cout << "grandchild\n"; });
        if (grandchild.join()) panic("the grandchild panicked");
    });
    EXPECT_FALSE(child.join());
    // The order is fixed: the child prints before it spawns, and both joins finish before the
    // buffer is read.
    EXPECT_EQ(copy_capture(*buffer), "child\ngrandchild\n");
}

TEST_F(SpawnTest, JoinTellsWhetherTheThreadPanicked) {
    EXPECT_TRUE(spawn([] { panic("child broke"); }).join());
    // An exception that is no panic makes join() return true as well.
    EXPECT_TRUE(spawn([] { throw std::runtime_error("not a panic"); }).join());
    EXPECT_FALSE(spawn([] {}).join());
    EXPECT_NE(copy_capture(*buffer).find("child broke"), std::string::npos);
}

TEST_F(SpawnTest, JoiningTwicePanics) {
    Thread child = spawn([] {});
    EXPECT_FALSE(child.join());
    EXPECT_THROW(static_cast<void>(child.join()), PanicUnwind);
}

TEST_F(SpawnTest, ReleasedThreadIsDetachedAndGoesOn) {
    auto go = std::make_shared<std::promise<void>>();
    // Shared with the thread, which may outlive this function.
    auto finished = std::make_shared<std::promise<void>>();
    {
        Thread released = spawn([started = go->get_future().share(), finished] {
            // Bounded so that a release that joined fails the test instead of hanging it.
            if (started.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
                finished->set_value();
        });
    }
    // Set after the Thread is destroyed. A destructor that joined would block until the thread's
    // wait ran out, finished would stay unset and the check below would fail.
    go->set_value();
    EXPECT_EQ(finished->get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

}  // namespace
}  // namespace harness
