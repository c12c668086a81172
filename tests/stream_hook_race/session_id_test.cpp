/*
 * Runs the session id reader on real files in a temporary directory and compares either the id or
 * the whole panic message. Each stage of the reader has its own message prefix, so the expected
 * text also shows which stage refused the input.
 */
#include "session_id.hpp"

#include <gtest/gtest.h>

#include "harness/panic.hpp"
#include "platform/files.hpp"

namespace race_check {
namespace {

namespace platform = harness::platform;

// The message `read_session_id` panics with; empty when it returns.
std::string failure_of(const std::filesystem::path& file) {
    try {
        (void)read_session_id(file);
    } catch (const harness::PanicUnwind& unwind) {
        return unwind.message();
    }
    return "";
}

class SessionIdTest : public ::testing::Test {
  protected:
    std::filesystem::path info_with(std::string_view content) {
        const std::filesystem::path file = dir_.path() / "info.json";
        // ASSERT_TRUE cannot stand in a function that returns a value, so a failed write is
        // recorded and the test goes on.
        EXPECT_TRUE(platform::write_file(file, content).ok());
        return file;
    }

    platform::TempDir dir_ = std::move(*platform::TempDir::create("session_id_test"));
};

TEST_F(SessionIdTest, ReadsTheStringMemberOfTheTopLevelObject) {
    EXPECT_EQ(read_session_id(info_with("{\"session_id\":\"velk-1\"}")), "velk-1");
    EXPECT_EQ(read_session_id(info_with(" \n\t{\"pid\":7, \"session_id\" : \"a\\\"b\"}\r\n ")),
              "a\"b");
}

TEST_F(SessionIdTest, NoStringMemberAtTopLevelIsAMissingField) {
    // The nested object shows that the lookup does not descend; the array and the bare string are
    // valid JSON but not objects.
    for (std::string_view content :
         {"{\"session_id\":7}", "{\"other\":\"x\"}", "[\"session_id\"]", "\"session_id\"",
          "{\"inner\":{\"session_id\":\"x\"}}", "{\"session_id\":null}"}) {
        EXPECT_EQ(failure_of(info_with(content)), "session_id field missing") << content;
    }
}

TEST_F(SessionIdTest, TextThatIsNotOneJsonValueIsAParseFailure) {
    // The first object takes columns 1 to 18 and the space column 19, so the second brace is at
    // 20.
    EXPECT_EQ(failure_of(info_with("{\"session_id\":\"x\"} {}")),
              "info.json parse: Error(\"trailing characters\", line: 1, column: 20)");
}

TEST_F(SessionIdTest, AnAbsentFileIsMissingWithTheSystemError) {
    EXPECT_EQ(failure_of(dir_.path() / "info.json"),
              "info.json missing: Os { code: 2, kind: NotFound, message: \"No such file or "
              "directory\" }");
}

TEST_F(SessionIdTest, BytesThatAreNotUtf8AreMissingAsText) {
    // The byte 0xFF never occurs in UTF-8, so the read fails before any JSON is parsed, hence
    // "missing" and not "parse".
    EXPECT_EQ(failure_of(info_with("{\"session_id\":\"\xff\"}")),
              "info.json missing: Error { kind: InvalidData, message: \"stream did not contain "
              "valid UTF-8\" }");
}

}  // namespace
}  // namespace race_check
