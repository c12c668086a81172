// Regular expressions that a backtracking engine cannot take: long texts, a pattern that
// backtracks exponentially, and patterns that are not regular expressions (test_regex.py).
#include <string>

#include <harness/harness.hpp>

HARNESS_TEST(a_long_text_matches_dot_star) {
    harness::check_that(std::string(100000, 'a'), harness::matches_regex(".*"));
}

HARNESS_TEST(a_long_text_matches_an_alternation) {
    harness::check_that(std::string(100000, 'a'), harness::matches_regex("(a|b)*"));
}

HARNESS_TEST(a_pathological_pattern_ends) {
    harness::check_that(std::string(40, 'a'), harness::matches_regex("(a|aa)*b"));
}

HARNESS_TEST(an_invalid_pattern) {
    harness::check_that("a", harness::matches_regex("(a"));
}

HARNESS_TEST(runs_after_the_others) {}

HARNESS_MAIN()
