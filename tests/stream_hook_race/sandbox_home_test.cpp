/*
 * Checks the exact bytes of the sandbox's two files, the life span of the directory that holds
 * them, and the path computations for the tool's state. The text builders are compared with
 * literals first, so the test on disk can use them as its expected values.
 */
#include "sandbox_home.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "state_paths.hpp"

namespace race_check {
namespace {

namespace fs = std::filesystem;

TEST(SandboxHomeTest, SettingsNameTheToolWithForwardSlashesInBothPlaces) {
    EXPECT_EQ(settings_json("/opt/velk/bin/velk"),
              "{\"env\":{\"VELK\":\"/opt/velk/bin/velk\",\"LIVE\":\"/opt/velk/bin/velk live\"},"
              "\"hooks\":{}}");
    EXPECT_EQ(settings_json("C:\\Program Files\\velk\\velk.exe"),
              "{\"env\":{\"VELK\":\"C:/Program Files/velk/velk.exe\","
              "\"LIVE\":\"C:/Program Files/velk/velk.exe live\"},\"hooks\":{}}");
    // Inserted unchanged: a quote is not escaped.
    EXPECT_EQ(settings_json("/a\"b"),
              "{\"env\":{\"VELK\":\"/a\"b\",\"LIVE\":\"/a\"b live\"},\"hooks\":{}}");
}

TEST(SandboxHomeTest, ForwardSlashPathChangesOnlyBackslashes) {
    EXPECT_EQ(forward_slash_path("\\\\server\\share\\v.exe"), "//server/share/v.exe");
    EXPECT_EQ(forward_slash_path("/already/forward"), "/already/forward");
    EXPECT_EQ(forward_slash_path(""), "");
}

TEST(SandboxHomeTest, AgentIdsFileIsExactlyTheEmptyList) {
    EXPECT_EQ(kLiveAgentIdsJson, "{\"ids\":[],\"last_used\":\"\"}");
    // Counts the bytes after C++ unescaping; a newline at the end would make it 26.
    EXPECT_EQ(kLiveAgentIdsJson.size(), 25u);
}

// A failed read is recorded without ending the test, and the empty string returned then fails the
// caller's comparison too.
std::string file_bytes(const fs::path& path) {
    auto text = harness::platform::read_text_file(path);
    EXPECT_TRUE(text.ok()) << path;
    return text ? *text : std::string();
}

TEST(SandboxHomeTest, PreparedHomeHoldsBothFilesAndIsRemovedWhenReleased) {
    // Declared outside the inner block so that the path is still known once the handle is gone.
    fs::path where;
    {
        harness::platform::TempDir home = prepare_sandbox_home("C:\\tools\\velk.exe");
        where = home.path();
        EXPECT_EQ(file_bytes(where / ".claude" / "settings.json"),
                  settings_json("C:\\tools\\velk.exe"));
        EXPECT_EQ(file_bytes(where / ".claude" / "LIVE_AGENT_IDS.json"), kLiveAgentIdsJson);
        EXPECT_FALSE(fs::exists(state_home(where)));
        // Adds directories that the preparation did not make, so the last check also covers
        // removal of a tree that has grown since.
        fs::create_directories(agent_state_directory(where, "agent"));
    }
    EXPECT_FALSE(fs::exists(where));
}

TEST(StatePathsTest, StateDirectoriesAreComputedOneComponentAtATime) {
    const fs::path home = fs::path("sandbox") / "home";
    EXPECT_EQ(state_home(home), home / ".hbx");
    EXPECT_EQ(agent_state_directory(home, "stream_hook_race_1_2"),
              home / ".hbx" / "velkery" / "stream_hook_race_1_2");
}

}  // namespace
}  // namespace race_check
