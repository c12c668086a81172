/*
 * Runs the mailbox against real directories and checks what delivery prints, returns and leaves
 * behind. The fixture gives a test an agent directory of its own; the test fills pending, calls
 * deliver_box with a callback in place of the output, and then lists the boxes again. The
 * callback's result steers delivery: true lets it go on, false ends it. The checks of text and
 * names touch no files and do without the fixture.
 */
#include "mailbox.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "atomic_file.hpp"
#include "unique_id.hpp"

namespace velk {
namespace {

namespace fs = std::filesystem;

class MailboxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random part keeps tests that run at the same time out of each other's directories.
        home_ = fs::temp_directory_path() / ("velk-mailbox-" + random_hex(8));
        dir_ = agent_dir(home_, "agent");
        // The root must exist first: ensure_mailbox refuses an agent directory that is missing.
        fs::create_directories(dir_.root);
        ASSERT_TRUE(ensure_mailbox(dir_));
    }
    // GoogleTest calls this even after a failed assertion in SetUp, so a half-made home is removed
    // too.
    void TearDown() override { fs::remove_all(home_); }

    std::vector<std::string> names_in(const fs::path& dir) {
        std::vector<std::string> names;
        // The iteration order is unspecified, so callers compare only counts, emptiness or a
        // single name.
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path home_;
    AgentDir dir_;
};

TEST(MailboxText, BodyFromInputRemovesOneTrailingNewline) {
    // A carriage return goes only together with the newline after it, so "token\r" keeps its own.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"token\n", "token"},
        {"token", "token"},
        {"token\r\n", "token"},
        {"token\n\n", "token\n"},
        {"token\r", "token\r"},
        {"\n", ""},
        {"", ""},
        {"a\nb\n", "a\nb"},
    };
    for (const auto& [input, body] : cases) EXPECT_EQ(body_from_input(input), body) << input;
}

TEST(MailboxText, OneLineTurnsLineBreaksIntoSpaces) {
    // Each character is replaced by itself, so "\r\n" becomes two spaces.
    EXPECT_EQ(one_line("a\nb\rc\r\nd"), "a b c  d");
    EXPECT_EQ(one_line("plain"), "plain");
}

TEST(AgentNames, OnlyPlainNamesAreValid) {
    // Dots are refused only when they are the whole name: "..a" passes, ".." does not.
    for (const char* name : {"a", "stream_hook_race_12_34", "..a", "a.b", "-"}) {
        EXPECT_TRUE(is_valid_agent_name(name)) << name;
    }
    for (const char* name : {"", ".", "..", "a/b", "/a", "a\\b", "a/"}) {
        EXPECT_FALSE(is_valid_agent_name(name)) << name;
    }
}

TEST_F(MailboxTest, DeliversInSendOrderAndEmptiesTheBoxes) {
    for (const char* body : {"first", "second\nline", "third"}) {
        ASSERT_TRUE(store_message(dir_, dir_.pending(), body));
    }
    std::vector<std::string> printed;
    const auto result = deliver_box(dir_.pending(), dir_.claimed(), [&](std::string_view line) {
        printed.emplace_back(line);
        return true;
    });
    EXPECT_EQ(result, Delivery::complete);
    EXPECT_EQ(printed, (std::vector<std::string>{"first", "second line", "third"}));
    EXPECT_TRUE(names_in(dir_.pending()).empty());
    EXPECT_TRUE(names_in(dir_.claimed()).empty());
    // No temporary file of the writes is left in the agent directory.
    for (const auto& name : names_in(dir_.root)) EXPECT_FALSE(name.starts_with(kTemporaryPrefix));
}

TEST_F(MailboxTest, AFailedPrintKeepsTheClaimedMessageAndStops) {
    ASSERT_TRUE(store_message(dir_, dir_.pending(), "kept"));
    // This second message shows that delivery stops: it stays in pending and the callback runs
    // once.
    ASSERT_TRUE(store_message(dir_, dir_.pending(), "still pending"));
    int prints = 0;
    const auto result = deliver_box(dir_.pending(), dir_.claimed(), [&](std::string_view) {
        ++prints;
        return false;
    });
    EXPECT_EQ(result, Delivery::output_failed);
    EXPECT_EQ(prints, 1);
    const auto claimed = names_in(dir_.claimed());
    // Fatal on a mismatch, because claimed[0] is read next.
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(read_whole_file(dir_.claimed() / claimed[0]), "kept");
    EXPECT_EQ(names_in(dir_.pending()).size(), 1u);
}

TEST_F(MailboxTest, AClaimedMessageThatCannotBeReadGoesBackToItsBox) {
    // A directory where a message's file should be: its claim succeeds, its read fails.
    fs::create_directory(dir_.pending() / "0001-unreadable");
    // Names from time_ordered_id start with twenty digits of nanoseconds, at present "01...", so
    // "0001-unreadable" sorts first and this message is printed only if delivery goes on past the
    // failed read.
    ASSERT_TRUE(store_message(dir_, dir_.pending(), "readable"));
    std::vector<std::string> printed;
    deliver_box(dir_.pending(), dir_.claimed(), [&](std::string_view line) {
        printed.emplace_back(line);
        return true;
    });
    EXPECT_EQ(printed, std::vector<std::string>{"readable"});
    // The entry must return under its exact old name, which keeps its place in the send order.
    EXPECT_EQ(names_in(dir_.pending()), std::vector<std::string>{"0001-unreadable"});
    EXPECT_EQ(names_in(dir_.claimed()), std::vector<std::string>{});
}

TEST_F(MailboxTest, TemporaryFilesInTheBoxAreNotMessages) {
    ASSERT_TRUE(
        write_file_atomically(dir_.pending() / (std::string(kTemporaryPrefix) + "x"), "partial"));
    int prints = 0;
    deliver_box(dir_.pending(), dir_.claimed(), [&](std::string_view) { return ++prints, true; });
    EXPECT_EQ(prints, 0);
}

TEST_F(MailboxTest, ConcurrentDeliverersPrintEachMessageExactlyOnce) {
    constexpr int kMessages = 400;
    constexpr int kDeliverers = 6;
    for (int i = 0; i < kMessages; ++i) {
        ASSERT_TRUE(store_message(dir_, dir_.pending(), "m" + std::to_string(i)));
    }
    std::mutex mutex;
    std::vector<std::string> printed;
    std::atomic<int> ready{0};
    std::vector<std::thread> deliverers;
    for (int d = 0; d < kDeliverers; ++d) {
        deliverers.emplace_back([&] {
            // Holds the threads until all six have started, so that they compete for the same
            // messages.
            ++ready;
            while (ready.load() < kDeliverers) std::this_thread::yield();
            deliver_box(dir_.pending(), dir_.claimed(), [&](std::string_view line) {
                // The callback runs on several threads at once, and the vector is not safe for
                // that by itself.
                std::lock_guard lock(mutex);
                printed.emplace_back(line);
                return true;
            });
        });
    }
    for (auto& thread : deliverers) thread.join();
    // The threads interleave freely, so only the contents can be compared. Both lists are sorted
    // as text ("m10" before "m2"), and a lost or repeated message still makes them differ.
    std::sort(printed.begin(), printed.end());
    std::vector<std::string> expected;
    for (int i = 0; i < kMessages; ++i) expected.push_back("m" + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(printed, expected);
}

TEST_F(MailboxTest, StoringIntoAMissingAgentDirectoryFailsWithoutCreatingIt) {
    const AgentDir ghost = agent_dir(home_, "ghost");
    EXPECT_FALSE(ensure_mailbox(ghost));
    EXPECT_FALSE(fs::exists(ghost.root));
}

}  // namespace
}  // namespace velk
