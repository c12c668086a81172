/*
 * Drives a terminal output through text, colour changes and resets, and compares the exact bytes
 * that reach its sink. The fixture's sink joins all pieces into one string and counts its calls,
 * so a test can check the number of writes as well as their content.
 */
#include "reports/terminal_output.hpp"

#include <gtest/gtest.h>

#include <string>

namespace harness {
namespace {

class TerminalOutputTest : public testing::Test {
  protected:
    TerminalOutput::Sink sink() {
        return [this](std::string_view bytes) -> Status {
            ++writes_;
            bytes_.append(bytes);
            return {};
        };
    }

    std::string bytes_;
    int writes_ = 0;
};

TEST_F(TerminalOutputTest, ColoursAreEscapeSequencesBetweenTheText) {
    TerminalOutput out(platform::Terminfo::cygwin(), sink());
    ASSERT_TRUE(out.write("test a ... "));
    ASSERT_TRUE(out.set_colour(Colour::green));
    ASSERT_TRUE(out.write("ok"));
    ASSERT_TRUE(out.reset_colour());
    ASSERT_TRUE(out.flush());
    ASSERT_TRUE(out.set_colour(Colour::red));
    // A colour set over another one gets its own sequence and no reset in between, so three calls
    // in a row give three sequences.
    ASSERT_TRUE(out.set_colour(Colour::yellow));
    ASSERT_TRUE(out.set_colour(Colour::cyan));
    EXPECT_EQ(bytes_, "test a ... \x1b[32mok\x1b[0m\x1b[31m\x1b[33m\x1b[36m");
}

TEST_F(TerminalOutputTest, TerminalWithoutColourWritesNoColourBytes) {
    auto dumb = platform::Terminfo::load("dumb");
    if (!dumb) GTEST_SKIP() << "no terminfo database for \"dumb\"";
    TerminalOutput out(std::move(*dumb), sink());
    ASSERT_TRUE(out.set_colour(Colour::green));
    ASSERT_TRUE(out.write("ok"));
    ASSERT_TRUE(out.reset_colour());
    EXPECT_EQ(bytes_, "ok");
    // The single write is the text: a colour call here must not reach the sink even with an empty
    // piece.
    EXPECT_EQ(writes_, 1);
}

TEST_F(TerminalOutputTest, WriteErrorsComeBack) {
    TerminalOutput out(platform::Terminfo::cygwin(), [](std::string_view) -> Status {
        return Error::simple(ErrorKind::BrokenPipe);
    });
    EXPECT_EQ(out.write("x").error().kind(), ErrorKind::BrokenPipe);
    EXPECT_EQ(out.set_colour(Colour::red).error().kind(), ErrorKind::BrokenPipe);
    EXPECT_EQ(out.reset_colour().error().kind(), ErrorKind::BrokenPipe);
}

}  // namespace
}  // namespace harness
