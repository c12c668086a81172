#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "harness/panic.hpp"
#include "platform/case_names_for_tests.hpp"

namespace harness {
namespace {

struct QuotedCase {
    const char* what;
    std::string text;
    std::string quoted;
    // GoogleTest finds this by argument-dependent lookup and prints a parameter as its `what`
    // instead of dumping its bytes.
    friend void PrintTo(const QuotedCase& c, std::ostream* os) { *os << c.what; }
};

class QuotedFormTest : public testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedFormTest, WritesTheTextBetweenQuotesWithItsEscapes) {
    EXPECT_EQ(quoted_form(GetParam().text), GetParam().quoted) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedFormTest,
    testing::Values(
        QuotedCase{"empty", "", "\"\""},
        QuotedCase{"plain ASCII with the space", "hook stdout: ok", "\"hook stdout: ok\""},
        QuotedCase{"backslash and double quote", "a\\b\"c", "\"a\\\\b\\\"c\""},
        QuotedCase{"tab, carriage return, newline", "a\tb\rc\n", "\"a\\tb\\rc\\n\""},
        QuotedCase{"NUL", std::string("a\0b", 3), "\"a\\0b\""},
        QuotedCase{"single quote unchanged", "it's", "\"it's\""},
        QuotedCase{"other C0 controls", "\x01\x1b[0m", "\"\\u{1}\\u{1b}[0m\""},
        QuotedCase{"DEL", "\x7f", "\"\\u{7f}\""},
        QuotedCase{"C1 control U+0085", "\xc2\x85", "\"\\u{85}\""},
        QuotedCase{"combining acute accent U+0301", "e\xcc\x81", "\"e\\u{301}\""},
        QuotedCase{"spacing combining mark U+0903 (Mc)", "\xe0\xa4\x83", "\"\\u{903}\""},
        QuotedCase{"enclosing mark U+20DD (Me)", "\xe2\x83\x9d", "\"\\u{20dd}\""},
        QuotedCase{"zero width space U+200B (Cf)",
                   "a\xe2\x80\x8b"
                   "b",
                   "\"a\\u{200b}b\""},
        QuotedCase{"byte order mark U+FEFF (Cf)", "\xef\xbb\xbf", "\"\\u{feff}\""},
        QuotedCase{"no-break space U+00A0",
                   "a\xc2\xa0"
                   "b",
                   "\"a\\u{a0}b\""},
        QuotedCase{"ideographic space U+3000", "\xe3\x80\x80", "\"\\u{3000}\""},
        QuotedCase{"line separator U+2028", "\xe2\x80\xa8", "\"\\u{2028}\""},
        QuotedCase{"paragraph separator U+2029", "\xe2\x80\xa9", "\"\\u{2029}\""},
        QuotedCase{"private use U+E000", "\xee\x80\x80", "\"\\u{e000}\""},
        QuotedCase{"unassigned U+0378", "\xcd\xb8", "\"\\u{378}\""},
        QuotedCase{"unassigned plane 15 noncharacter U+FFFFF", "\xf3\xbf\xbf\xbf",
                   "\"\\u{fffff}\""},
        QuotedCase{"letters beyond ASCII unchanged", "caf\xc3\xa9 \xce\xbb \xe4\xb8\xad",
                   "\"caf\xc3\xa9 \xce\xbb \xe4\xb8\xad\""},
        QuotedCase{"emoji unchanged", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
        QuotedCase{"replacement character unchanged", "\xef\xbf\xbd", "\"\xef\xbf\xbd\""},
        QuotedCase{"invalid bytes show as U+FFFD",
                   "a\xff"
                   "b\xf0\x9f\x98",
                   "\"a\xef\xbf\xbd"
                   "b\xef\xbf\xbd\""},
        QuotedCase{"stream text lines", "[agent] racemsg-1\nbye\n",
                   "\"[agent] racemsg-1\\nbye\\n\""}),
    test_support::name_of_case<QuotedCase>);

}  // namespace
}  // namespace harness
