/*
 * Checks the Windows quoting and environment rules as plain text, without starting a child
 * process.
 */
#include "platform/child_command_line.hpp"

#include <gtest/gtest.h>

namespace harness::platform {
namespace {

TEST(QuotedCommandLine, ArgumentsAreWrittenSoTheParserReadsThemBack) {
    struct Case {
        std::string argument;
        std::string written;
    };
    // Backslashes double only before a quote: the one in back\"quote becomes three, two for itself
    // and one to escape the quote. The one ending "C:\my dir\" is doubled so that it does not
    // escape the closing quote.
    const Case cases[] = {
        {"plain", "plain"},
        {"", "\"\""},
        {"a b", "\"a b\""},
        {"tab\there", "\"tab\there\""},
        {"line\nend", "\"line\nend\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"\"", "\"\\\"\""},
        // Backslashes stand for themselves unless a quote follows them.
        {"C:\\dir\\file", "C:\\dir\\file"},
        {"C:\\my dir\\", "\"C:\\my dir\\\\\""},
        {"a\\\\b c", "\"a\\\\b c\""},
        {"back\\\"quote", "\"back\\\\\\\"quote\""},
        {"\\\\\"", "\"\\\\\\\\\\\"\""},
    };
    for (const Case& c : cases) {
        auto line = quoted_command_line("prog.exe", {c.argument});
        ASSERT_TRUE(line) << c.argument;
        EXPECT_EQ(*line, "prog.exe " + c.written) << c.argument;
    }
}

TEST(QuotedCommandLine, ProgramIsQuotedWholeWithoutEscapes) {
    EXPECT_EQ(*quoted_command_line("C:\\Program Files\\velk.exe", {"send", "x"}),
              "\"C:\\Program Files\\velk.exe\" send x");
    // Without a space the program stays unquoted, and its last backslash is not doubled, unlike in
    // a quoted argument.
    EXPECT_EQ(*quoted_command_line("Z:\\a\\velk.exe\\", {}), "Z:\\a\\velk.exe\\");
    EXPECT_EQ(*quoted_command_line("", {}), "\"\"");
}

TEST(QuotedCommandLine, ProgramWithAQuoteIsRefused) {
    auto line = quoted_command_line("C:\\a\"b.exe", {});
    ASSERT_FALSE(line);
    EXPECT_EQ(line.error().kind(), ErrorKind::InvalidInput);
}

TEST(EnvironmentWith, OverridesReplaceEveryEntryOfTheNameWithoutCase) {
    // Both "Path" and "path" go, and the new entry is added at the end; entries left alone keep
    // their order.
    auto entries = environment_with({"Path=C:\\bin", "HOME=old", "=C:=C:\\work", "path=dup"},
                                    {{"PATH", "D:\\tools"}, {"USERPROFILE", "Z:\\tmp\\home"}});
    ASSERT_TRUE(entries);
    const std::vector<std::string> expected = {"HOME=old", "=C:=C:\\work", "PATH=D:\\tools",
                                               "USERPROFILE=Z:\\tmp\\home"};
    EXPECT_EQ(*entries, expected);
}

TEST(EnvironmentWith, LaterOverridesWinAndDriveEntriesKeepTheirNames) {
    // The search for "=" skips the first character, so the drive entry is named "=C:" and the
    // override of "C:" passes it by. "a" then removes the "A" added just before it.
    auto entries = environment_with({"=C:=C:\\work", "C:=not a drive entry"},
                                    {{"A", "1"}, {"a", "2"}, {"C:", "x"}});
    ASSERT_TRUE(entries);
    const std::vector<std::string> expected = {"=C:=C:\\work", "a=2", "C:=x"};
    EXPECT_EQ(*entries, expected);
}

TEST(EnvironmentWith, NamesThatWouldBreakTheBlockAreRefused) {
    // "=C:" may be inherited but not set as an override.
    for (const char* name : {"", "A=B", "=C:"}) {
        auto entries = environment_with({}, {{name, "value"}});
        ASSERT_FALSE(entries) << name;
        EXPECT_EQ(entries.error().kind(), ErrorKind::InvalidInput) << name;
    }
}

}  // namespace
}  // namespace harness::platform
