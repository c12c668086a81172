/*
 * A table test of count_occurrences: each row gives a text, a needle and the count expected, and a
 * failure prints both strings.
 */
#include "count.hpp"

#include <gtest/gtest.h>

namespace race_check {
namespace {

struct CountCase {
    std::string_view haystack;
    std::string_view needle;
    std::size_t expected;
};

TEST(CountTest, CountsNonOverlappingOccurrencesByExactBytes) {
    // In "aaa" the needle "aa" fits at 0 and at 1, but after the match at 0 the search resumes at
    // 2 and finds nothing, so the count is 1.
    const CountCase cases[] = {
        {"", "TOKEN", 0},
        {"TOKEN", "", 0},
        {"TOKEN", "TOKEN", 1},
        {"TOKEN\nTOKEN\n", "TOKEN", 2},
        {"TOKENTOKEN", "TOKEN", 2},
        {"aaaa", "aa", 2},
        {"aaa", "aa", 1},
        {"token TOKE N", "TOKEN", 0},
        {"RACE_TOKEN_body_1_22", "RACE_TOKEN_body_1_2", 1},
        {"xRACE_TOKEN_body_1_2\r\n", "RACE_TOKEN_body_1_2", 1},
    };
    for (const CountCase& c : cases)
        EXPECT_EQ(count_occurrences(c.haystack, c.needle), c.expected)
            << "haystack: " << c.haystack << " needle: " << c.needle;
}

}  // namespace
}  // namespace race_check
