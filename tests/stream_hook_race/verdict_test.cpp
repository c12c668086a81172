/*
 * Pins the whole message, character for character, for empty outputs and for outputs with special
 * characters.
 */
#include "verdict.hpp"

#include <gtest/gtest.h>

namespace race_check {
namespace {

TEST(VerdictTest, MessageShowsBothCountsAndBothTextsInQuotedForm) {
    EXPECT_EQ(verdict_message(0, 0, "", ""),
              "exactly-once invariant violated: stream_count=0 hook_count=0 (expected total=1)\n"
              "stream stdout: \"\"\n"
              "hook stdout: \"\"");
    // Newline, quote, tab and carriage return each become a two-character escape, so two lines of
    // T print as one quoted line.
    EXPECT_EQ(verdict_message(2, 1, "T\nT\n", "say \"T\"\tnow\r\n"),
              "exactly-once invariant violated: stream_count=2 hook_count=1 (expected total=1)\n"
              "stream stdout: \"T\\nT\\n\"\n"
              "hook stdout: \"say \\\"T\\\"\\tnow\\r\\n\"");
}

}  // namespace
}  // namespace race_check
