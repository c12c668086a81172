#include "home_owner.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "harness/panic.hpp"
#include "platform/files.hpp"

namespace race_check {
namespace {

namespace fs = std::filesystem;
namespace platform = harness::platform;

TEST(HomeOwnerTest, TheNameOfAHomeRecordsItsOwner) {
    const platform::ProcessIdentity self = platform::own_process_identity();
    EXPECT_EQ(home_owner(owned_home_prefix() + "-Ab3xYz"), self);
    EXPECT_EQ(home_owner("stream_hook_race-12-345-Ab3xYz"), (platform::ProcessIdentity{12, 345}));
    // Each name breaks one step of the parsing: no number, nothing after the start, an empty id or
    // start, a letter inside the id, another prefix, an id too large for 64 bits.
    for (const char* name :
         {"stream_hook_race-Ab3xYz", "stream_hook_race-12-345", "stream_hook_race-12-345-",
          "stream_hook_race--345-x", "stream_hook_race-12--x", "stream_hook_race-1x-345-x",
          "other-12-345-Ab3xYz", "stream_hook_race-99999999999999999999999-1-x"})
        EXPECT_EQ(home_owner(name), std::nullopt) << name;
}

TEST(HomeOwnerTest, AHomeWhoseOwnersStartIsUnknownIsNoOnesToRemove) {
    const std::string prefix = home_prefix_of({12, 0});
    EXPECT_EQ(prefix, "stream_hook_race-12-unknown");
    EXPECT_EQ(home_owner(prefix + "-Ab3xYz"), std::nullopt);
    EXPECT_EQ(home_owner(home_prefix_of({12, 345}) + "-Ab3xYz"),
              (harness::platform::ProcessIdentity{12, 345}));
}

TEST(HomeOwnerTest, OnlyTheHomesOfEndedOwnersAreRemoved) {
    const platform::TempDir temporary = harness::unwrap(platform::TempDir::create("home-owner"));
    const std::string self = owned_home_prefix() + "-live00";
    const platform::ProcessIdentity me = platform::own_process_identity();
    // The calling process's id with another start: a process that has ended.
    const std::string ended = "stream_hook_race-" + std::to_string(me.id) + "-" +
                              std::to_string(me.start + 1) + "-dead00";
    const std::string unowned = "stream_hook_race-abcdef";
    const std::string other = "other-1-2-dead00";
    // The inner directory makes every home non-empty, so removing one has to be recursive.
    for (const std::string& name : {self, ended, unowned, other})
        fs::create_directories(temporary.path() / name / ".hbx");
    // A file named like an ended owner's home is not a home.
    const std::string file = "stream_hook_race-" + std::to_string(me.id) + "-0-file00";
    harness::unwrap(platform::write_file(temporary.path() / file, "x"));

    remove_abandoned_homes(temporary.path());

    // A set, because directory iteration has no specified order.
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(temporary.path()))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{self, unowned, other, file}));
}

}  // namespace
}  // namespace race_check
