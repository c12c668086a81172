/*
 * Drives the console output through recording sinks instead of a real console. Text and attribute
 * changes land in one list, so an expected vector checks both the values and their order. The
 * colour number conversions are tested apart from that, and the failing write uses its own sink.
 */
#include "reports/console_output.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harness {
namespace {

// Records the text and the attribute changes in one sequence, so a test sees their order.
class ConsoleOutputTest : public testing::Test {
  protected:
    // Both lambdas hold the fixture's `this`, so the returned object must not outlive the test.
    ConsoleOutput console(std::optional<std::uint16_t> initial) {
        return ConsoleOutput(
            initial,
            [this](std::string_view text) -> Status {
                events_.push_back(std::string(text));
                return {};
            },
            [this](std::uint16_t attributes) {
                events_.push_back("attr " + std::to_string(attributes));
            });
    }

    std::vector<std::string> events_;
};

// Each pair is checked in both directions, which shows that the two conversions undo each other.
TEST(ConsoleColourBits, RedAndBlueSwapPlacesAndIntensityStays) {
    struct Case {
        std::uint16_t console;
        int colour;
    };
    const Case cases[] = {
        {0x0, 0}, {0x1, 4}, {0x2, 2}, {0x4, 1}, {0x6, 3}, {0x3, 6}, {0x7, 7}, {0xC, 9}, {0xF, 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colour_of_console_bits(c.console), c.colour) << c.console;
        EXPECT_EQ(console_bits_of_colour(c.colour), c.console) << c.colour;
    }
}

// The background adds 16 to each attribute: green is 16 + 2 = 18, the reset 16 + 7 = 23, and
// yellow, bits 6, is 22.
TEST_F(ConsoleOutputTest, ColoursAreAttributesOnTheConsolesBackground) {
    // Grey on blue (background 1), as a console could have been set up.
    ConsoleOutput out = console(0x17);
    ASSERT_TRUE(out.write("test a ... "));
    ASSERT_TRUE(out.set_colour(Colour::green));
    ASSERT_TRUE(out.write("ok"));
    ASSERT_TRUE(out.reset_colour());
    ASSERT_TRUE(out.set_colour(Colour::red));
    ASSERT_TRUE(out.set_colour(Colour::yellow));
    ASSERT_TRUE(out.set_colour(Colour::cyan));
    const std::vector<std::string> expected = {
        "test a ... ", "attr 18", "ok", "attr 23", "attr 20", "attr 22", "attr 19",
    };
    EXPECT_EQ(events_, expected);
}

TEST_F(ConsoleOutputTest, UnreadableConsoleDefaultsToWhiteOnBlack) {
    ConsoleOutput out = console(std::nullopt);
    ASSERT_TRUE(out.set_colour(Colour::red));
    ASSERT_TRUE(out.reset_colour());
    const std::vector<std::string> expected = {"attr 4", "attr 7"};
    EXPECT_EQ(events_, expected);
}

// 0x8F is 143. Cyan replaces the whole foreground, its intensity included, but keeps the
// background's 0x80: 128 + 3 = 131. The reset brings the bright foreground back.
TEST_F(ConsoleOutputTest, BrightDefaultsKeepTheirIntensityBits) {
    // Bright white on bright black.
    ConsoleOutput out = console(0x8F);
    ASSERT_TRUE(out.set_colour(Colour::cyan));
    ASSERT_TRUE(out.reset_colour());
    const std::vector<std::string> expected = {"attr 131", "attr 143"};
    EXPECT_EQ(events_, expected);
}

TEST_F(ConsoleOutputTest, AFailedWriteIsReturned) {
    ConsoleOutput out(
        std::nullopt, [](std::string_view) -> Status { return Error::from_os_code(28); },
        [](std::uint16_t) {});
    Status written = out.write("text");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind(), Error::from_os_code(28).kind());
}

}  // namespace
}  // namespace harness
