/*
 * Drives deliver_box_racily on a real mailbox in a temporary directory. The callback between read
 * and removal replaces the pause, so two deliverers overlap on one thread in a fixed order and no
 * result depends on timing. The tests then check what was printed and what is left in the box.
 */
#include "racy_claim.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "unique_id.hpp"

namespace velk {
namespace {

namespace fs = std::filesystem;

class RacyClaimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random part keeps test runs that share the temporary directory apart.
        home_ = fs::temp_directory_path() / ("velk-racy-claim-" + random_hex(8));
        dir_ = agent_dir(home_, "agent");
        fs::create_directories(dir_.root);
        ASSERT_TRUE(ensure_mailbox(dir_));
    }
    void TearDown() override { fs::remove_all(home_); }

    // A deliverer that records what it prints under `name`.
    PrintMessage printer(const std::string& name) {
        // The name is captured by value because the returned function outlives the argument.
        return [this, name](std::string_view line) {
            printed_.push_back(name + ": " + std::string(line));
            return true;
        };
    }

    fs::path home_;
    AgentDir dir_;
    std::vector<std::string> printed_;
};

TEST_F(RacyClaimTest, TwoDeliverersThatReadInsideOnePauseBothPrint) {
    ASSERT_TRUE(store_message(dir_, dir_.pending(), "body"));
    // Runs a whole second delivery at the moment when the listener has read the message but not
    // yet removed it.
    const auto second_reads_now = [&] {
        deliver_box_racily(dir_.pending(), printer("hook"), [] {});
    };
    EXPECT_EQ(deliver_box_racily(dir_.pending(), printer("listener"), second_reads_now),
              Delivery::complete);
    // The hook comes first because its delivery finishes inside the listener's callback.
    EXPECT_EQ(printed_, (std::vector<std::string>{"hook: body", "listener: body"}));
    EXPECT_TRUE(message_names(dir_.pending()).empty());
}

TEST_F(RacyClaimTest, ADelivererAfterTheOverlapFindsNothing) {
    ASSERT_TRUE(store_message(dir_, dir_.pending(), "first\nline"));
    ASSERT_TRUE(store_message(dir_, dir_.pending(), "second"));
    deliver_box_racily(dir_.pending(), printer("listener"), [] {});
    deliver_box_racily(dir_.pending(), printer("hook"), [] {});
    // The line break inside the first body is printed as a space, so each message stays on one
    // line.
    EXPECT_EQ(printed_, (std::vector<std::string>{"listener: first line", "listener: second"}));
}

TEST_F(RacyClaimTest, AFailedPrintStopsTheDelivery) {
    ASSERT_TRUE(store_message(dir_, dir_.pending(), "first"));
    ASSERT_TRUE(store_message(dir_, dir_.pending(), "second"));
    int prints = 0;
    // Counts the call, then reports failure.
    const auto failing = [&](std::string_view) { return ++prints, false; };
    EXPECT_EQ(deliver_box_racily(dir_.pending(), failing, [] {}), Delivery::output_failed);
    EXPECT_EQ(prints, 1);
    // "first" was removed before its print failed; "second" was never reached.
    EXPECT_EQ(message_names(dir_.pending()).size(), 1u);
}

}  // namespace
}  // namespace velk
