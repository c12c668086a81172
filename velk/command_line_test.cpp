/*
 * Checks the parser through the alternative of the variant it returns. Each test hands over the
 * words after the program name, makes sure the result holds the expected command, and only then
 * reads its fields. The accepted forms come first; after them one table lists command lines that
 * must end in a UsageError.
 */
#include "command_line.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace velk {
namespace {

// Taking a vector lets a test write the words as a braced list. The vector dies with the call, but
// the returned commands keep their texts in strings of their own.
Command parse(std::vector<std::string_view> arguments) {
    return parse_command_line(arguments);
}

TEST(CommandLine, ListenTakesTheAgentAndThePulseInterval) {
    const auto command =
        parse({"poll", "stream_hook_race_1_2", "listen", "--setup", "--pulse-interval", "10"});
    // std::get_if gives null for any other alternative, so the assertion has to come before the
    // fields are read.
    const auto* listen = std::get_if<ListenCommand>(&command);
    ASSERT_NE(listen, nullptr);
    EXPECT_EQ(listen->agent, "stream_hook_race_1_2");
    EXPECT_EQ(listen->pulse_interval, std::chrono::milliseconds(10));
}

TEST(CommandLine, ListenOptionsMayComeInAnyOrderOrNotAtAll) {
    // 86400000 ms is exactly 24 hours, the longest interval accepted; the table of rejected lines
    // below holds the value one above it.
    const auto reordered =
        parse({"poll", "a", "listen", "--pulse-interval", "86400000", "--setup"});
    ASSERT_TRUE(std::holds_alternative<ListenCommand>(reordered));
    EXPECT_EQ(std::get<ListenCommand>(reordered).pulse_interval, std::chrono::hours(24));
    const auto bare = parse({"poll", "a", "listen"});
    ASSERT_TRUE(std::holds_alternative<ListenCommand>(bare));
    EXPECT_EQ(std::get<ListenCommand>(bare).pulse_interval, kDefaultPulseInterval);
}

TEST(CommandLine, TheOtherCommandsTakeTheirArguments) {
    const auto send = parse({"send", "a", "racesender"});
    ASSERT_TRUE(std::holds_alternative<SendCommand>(send));
    EXPECT_EQ(std::get<SendCommand>(send).agent, "a");
    EXPECT_EQ(std::get<SendCommand>(send).sender, "racesender");
    const auto stop = parse({"stop", "a"});
    ASSERT_TRUE(std::holds_alternative<StopCommand>(stop));
    EXPECT_EQ(std::get<StopCommand>(stop).agent, "a");
    EXPECT_TRUE(std::holds_alternative<HookCheckCommand>(parse({"hook-check"})));
    EXPECT_TRUE(std::holds_alternative<HelpCommand>(parse({"--help"})));
}

TEST(CommandLine, RejectsBadCommandLinesWithAReason) {
    // The interval rows probe the edges: 0 and -1 lie below the range, 1e3 is not plain digits,
    // and 18446744073709551617 is 2^64 + 1, which would wrap to a valid 1 in 64-bit arithmetic. An
    // option given twice is refused even when both values agree. Agent names that are empty, "."
    // or "..", or that hold a slash or backslash, are refused because the name becomes a
    // directory.
    const std::vector<std::vector<std::string_view>> cases = {
        {},
        {"frob"},
        {"poll", "a"},
        {"poll", "a", "watch"},
        {"poll", "a", "listen", "--pulse-interval"},
        {"poll", "a", "listen", "--pulse-interval", "0"},
        {"poll", "a", "listen", "--pulse-interval", "-1"},
        {"poll", "a", "listen", "--pulse-interval", "1e3"},
        {"poll", "a", "listen", "--pulse-interval", "86400001"},
        {"poll", "a", "listen", "--pulse-interval", "18446744073709551617"},
        {"poll", "a", "listen", "--pulse-interval", "5", "--pulse-interval", "5"},
        {"poll", "a", "listen", "--setup", "--setup"},
        {"poll", "a", "listen", "extra"},
        {"poll", "", "listen"},
        {"poll", ".", "listen"},
        {"poll", "..", "listen"},
        {"poll", "x/y", "listen"},
        {"poll", "x\\y", "listen"},
        {"send", "a"},
        {"send", "a", "b", "c"},
        {"send", "..", "b"},
        {"stop"},
        {"stop", "a", "b"},
        {"stop", "a/b"},
        {"hook-check", "x"},
        {"--help", "x"},
    };
    for (const auto& arguments : cases) {
        const auto command = parse(arguments);
        const auto* error = std::get_if<UsageError>(&command);
        ASSERT_NE(error, nullptr) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(error->message.empty());
    }
}

}  // namespace
}  // namespace velk
