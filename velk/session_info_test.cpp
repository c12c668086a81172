/*
 * Checks the parsing of a session id from text alone, then the path through info.json: write, read
 * back, overwrite, delete. The second test shares one directory across its steps, so their order
 * matters.
 */
#include "session_info.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "atomic_file.hpp"
#include "unique_id.hpp"

namespace velk {
namespace {

namespace fs = std::filesystem;

TEST(SessionInfo, SessionIdFromJsonNeedsAStringMemberOfAnObject) {
    // An empty id is still a string and comes back as such, while a number, null, trailing text, a
    // cut-off object or a byte that is not UTF-8 gives no id and no exception.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {R"({"session_id":"velk-1"})", "velk-1"},
        {" {\"a\":[1,2], \"session_id\" : \"x\\\"y\"}\n", "x\"y"},
        {R"({"session_id":""})", ""},
        {R"({"session_id":7})", std::nullopt},
        {R"({"session_id":null})", std::nullopt},
        {R"({"other":"velk-1"})", std::nullopt},
        {R"(["velk-1"])", std::nullopt},
        {R"({"session_id":"velk-1"} trailing)", std::nullopt},
        {R"({"session_id":"velk-1")", std::nullopt},
        {"", std::nullopt},
        {"\xff", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(session_id_from_json(text), expected) << text;
}

TEST(SessionInfo, WrittenInfoReadsBackAndNumberModeHidesTheId) {
    const fs::path home = fs::temp_directory_path() / ("velk-session-" + random_hex(8));
    const AgentDir dir = agent_dir(home, "agent");
    fs::create_directories(dir.root);
    const std::string id = new_session_id();
    // Five characters for "velk-" and two hexadecimal digits for each of the 16 units asked of
    // random_hex.
    EXPECT_EQ(id.size(), 5u + 32u);
    EXPECT_NE(id, new_session_id());
    ASSERT_TRUE(write_session_info(dir, id, false));
    EXPECT_EQ(read_session_id(dir.info_file()), id);
    ASSERT_TRUE(write_session_info(dir, id, true));
    EXPECT_EQ(read_session_id(dir.info_file()), std::nullopt);
    // The file can still be read, so the missing id comes from its number member and not from a
    // lost file.
    EXPECT_NE(read_whole_file(dir.info_file()), std::nullopt);
    fs::remove_all(home);
    // A missing file gives no id rather than an error.
    EXPECT_EQ(read_session_id(dir.info_file()), std::nullopt);
}

}  // namespace
}  // namespace velk
