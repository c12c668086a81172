/*
 * Pins the exact texts and the evaluation rules of the assertion and check macros. Fatal macros
 * run as table cases whose panic message, obtained through assert_panics, must equal the expected
 * text in full. Further tests count how often arguments and streamed parts are evaluated, and try
 * conditions that are hard to split into two operands. The check macros do not unwind, so their
 * texts are searched for in the captured reports instead.
 */
#include "harness/comparison_macros.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "execution/captured_reports_for_tests.hpp"
#include "execution/failed_checks.hpp"
#include "harness/assert.hpp"
#include "harness/assert_panics.hpp"
#include "harness/assert_that.hpp"
#include "harness/check.hpp"
#include "harness/range_matchers.hpp"
#include "harness/text_matchers.hpp"
#include "platform/case_names_for_tests.hpp"

namespace harness {
namespace {

struct MacroCase {
    const char* what;
    std::function<void()> body;
    std::string message;
    friend void PrintTo(const MacroCase& c, std::ostream* os) { *os << c.what; }
};

class FatalMacroTest : public testing::TestWithParam<MacroCase> {};

TEST_P(FatalMacroTest, PanicsWithItsText) {
    EXPECT_EQ(assert_panics(GetParam().body), GetParam().message);
}

constexpr int kCacheSize = 1000;
// A macro and not a constant on purpose: if the argument were expanded before it is turned into
// text, the message would say 3 instead of this name.
#define ASSERTION_MACROS_TEST_LIMIT 3

// The texts are compared whole, so spacing and line breaks count. Floating-point values print in
// their shortest exact form, which is why 0.1 + 0.2 appears as 0.30000000000000004.
INSTANTIATE_TEST_SUITE_P(
    Macros, FatalMacroTest,
    testing::Values(
        MacroCase{"equality shows both expressions",
                  [] {
                      // The limit is 1000 + 1000 / 10 = 1100, so 2001 fails, and the message shows
                      // the computed limit beside the expression as written.
                      const int cached_weight = 2001;
                      HARNESS_ASSERT_LE(cached_weight, kCacheSize + kCacheSize / 10);
                  },
                  "assertion `cached_weight <= kCacheSize + kCacheSize / 10` failed\n"
                  "  left: 2001\n right: 1100"},
        MacroCase{"a macro among the arguments shows as written",
                  [] { HARNESS_ASSERT_GE(1, ASSERTION_MACROS_TEST_LIMIT); },
                  "assertion `1 >= ASSERTION_MACROS_TEST_LIMIT` failed\n  left: 1\n right: 3"},
        MacroCase{"a streamed message with numbers",
                  [] { HARNESS_ASSERT_EQ(1 + 1, 3) << "key " << 7 << " of " << 2.5; },
                  "assertion `1 + 1 == 3` failed: key 7 of 2.5\n  left: 2\n right: 3"},
        MacroCase{
            "texts quoted, by content", [] { HARNESS_ASSERT_NE(std::string("ab"), "ab"); },
            "assertion `std::string(\"ab\") != \"ab\"` failed\n  left: \"ab\"\n right: \"ab\""},
        MacroCase{"template commas on either side",
                  [] {
                      // The preprocessor does not treat angle brackets or braces as grouping, so
                      // it sees four arguments here. The macro has to put the two operands
                      // together again, both as code and as text.
                      HARNESS_ASSERT_EQ(std::map<int, int>{{1, 2}}.size(), std::size_t{2});
                  },
                  "assertion `std::map<int, int>{{1, 2}}.size() == std::size_t{2}` failed\n"
                  "  left: 1\n right: 2"},
        MacroCase{"near shows the three expressions",
                  [] { HARNESS_ASSERT_NEAR(0.1 + 0.2, 0.4, 0.01) << "mean"; },
                  "assertion `|0.1 + 0.2 - 0.4| <= 0.01` failed: mean\n"
                  "      left: 0.30000000000000004\n     right: 0.4\n tolerance: 0.01"},
        MacroCase{"near with a relative tolerance",
                  [] { HARNESS_ASSERT_NEAR(100.0, 103.0, relative(0.01)); },
                  "assertion `|100.0 - 103.0| <= relative(0.01)` failed\n"
                  "      left: 100.0\n     right: 103.0\n tolerance: relative(0.01)"},
        MacroCase{"a boolean with a template comma",
                  [] { HARNESS_ASSERT(std::is_same_v<int, long>); },
                  "assertion failed: std::is_same_v<int, long>"},
        MacroCase{"a boolean with a template comma and a message",
                  [] { HARNESS_ASSERT(std::is_same_v<int, long>, "widths"); },
                  "assertion failed: std::is_same_v<int, long>: widths"},
        MacroCase{"a message argument and a streamed one follow each other",
                  [] { HARNESS_ASSERT(false, "row ") << 3; }, "assertion failed: false: row 3"},
        MacroCase{"streamed booleans, null texts and manipulators",
                  [] {
                      // A plain std::ostream must not be given a null character pointer and prints
                      // true as 1. The message shows words for both, while std::hex still acts on
                      // the 255 after it.
                      const char* none = nullptr;
                      HARNESS_ASSERT(1 > 2) << true << ' ' << none << ' ' << std::hex << 255;
                  },
                  "assertion `1 > 2` failed: true nullptr ff\n  left: 1\n right: 2"},
        MacroCase{"a comparison shows its values as the relational macros do",
                  [] {
                      const int cached_weight = 2001;
                      HARNESS_ASSERT(cached_weight <= kCacheSize + kCacheSize / 10);
                  },
                  "assertion `cached_weight <= kCacheSize + kCacheSize / 10` failed\n"
                  "  left: 2001\n right: 1100"},
        MacroCase{"a comparison with a message argument and a streamed one",
                  [] { HARNESS_ASSERT(1 + 1 == 3, "sum") << " of " << 2; },
                  "assertion `1 + 1 == 3` failed: sum of 2\n  left: 2\n right: 3"},
        MacroCase{"a comparison of texts by content",
                  [] { HARNESS_ASSERT(std::string("ab") != "ab"); },
                  "assertion `std::string(\"ab\") != \"ab\"` failed\n"
                  "  left: \"ab\"\n right: \"ab\""},
        MacroCase{"a comparison with a template comma",
                  [] {
                      HARNESS_ASSERT(std::map<int, int>{{1, 2}}.size() > 1u);
                  },
                  "assertion `std::map<int, int>{{1, 2}}.size() > 1u` failed\n"
                  "  left: 1\n right: 1"},
        MacroCase{"comparisons joined by && keep the expression only",
                  [] {
                      // The left half holds and the right half fails. Neither pair of values would
                      // explain the whole condition, so no values are shown.
                      const int one = 1;
                      HARNESS_ASSERT(one == 1 && one == 2);
                  },
                  "assertion failed: one == 1 && one == 2"},
        MacroCase{"a chained comparison keeps the expression only",
                  [] { HARNESS_ASSERT(3 > 2 > 1); }, "assertion failed: 3 > 2 > 1"},
        MacroCase{"a parenthesised comparison keeps the expression only",
                  [] { HARNESS_ASSERT((1 == 2)); }, "assertion failed: (1 == 2)"},
        MacroCase{"a negation keeps the expression only",
                  [] {
                      const bool ok = true;
                      HARNESS_ASSERT(!ok);
                  },
                  "assertion failed: !ok"},
        MacroCase{"a value that is not a bool shows it",
                  [] {
                      // The zero converts to false, and the text gains a line with the value
                      // because the condition is not a bool.
                      const std::size_t remaining = 0;
                      HARNESS_ASSERT(remaining, "rows left");
                  },
                  "assertion failed: remaining: rows left\n value: 0"},
        MacroCase{"a value without operator<< streams as its text",
                  [] {
                      // The standard library has no operator<< for vectors, so the message falls
                      // back on the debugging form.
                      HARNESS_ASSERT(false) << std::vector<int>{1, 2};
                  },
                  "assertion failed: false: [1, 2]"},
        MacroCase{"a matcher shows the value's expression",
                  [] {
                      const std::string reply = "404 not found";
                      HARNESS_ASSERT_THAT(reply, starts_with("200 ")) << "GET /";
                  },
                  "assertion `reply matches expected` failed: GET /\n"
                  "   value: \"404 not found\"\nexpected: starts with \"200 \""},
        MacroCase{"the function form names it value",
                  [] {
                      // A function cannot see the source text of its argument, so the message uses
                      // a fixed word where the macro shows the expression.
                      assert_that(std::vector<int>{1, 3}, elements_are(1, 2), "merged");
                  },
                  "assertion `value matches expected` failed: merged\n"
                  "   value: [1, 3]\nexpected: elements are [1, 2]"}),
    test_support::name_of_case<MacroCase>);

TEST(AssertionMacros, EvaluateEachArgumentOnceAndTheStreamOnlyOnFailure) {
    int evaluated = 0;
    int streamed = 0;
    // The three passing assertions raise the first counter to 3 and must leave the second at 0,
    // since the streamed operands are evaluated only after a failure.
    HARNESS_ASSERT_EQ(++evaluated, 1) << ++streamed;
    HARNESS_ASSERT(++evaluated == 2) << ++streamed;
    HARNESS_ASSERT_THAT(++evaluated, eq(3)) << ++streamed;
    EXPECT_EQ(evaluated, 3);
    EXPECT_EQ(streamed, 0);
    // Compares 4 with 9 and fails, so the streamed operand runs for the first time.
    assert_panics([&] { HARNESS_ASSERT_GT(++evaluated, 9) << ++streamed; });
    EXPECT_EQ(evaluated, 4);
    EXPECT_EQ(streamed, 1);
    int right = 0;
    // Both operands have side effects: 5 and 1 in the message show that the values printed are
    // those compared, not the result of a second evaluation. The streamed counter reaches 2.
    EXPECT_EQ(assert_panics([&] { HARNESS_ASSERT(++evaluated == ++right) << ++streamed; }),
              "assertion `++evaluated == ++right` failed: 2\n  left: 5\n right: 1");
    EXPECT_EQ(evaluated, 5);
    EXPECT_EQ(right, 1);
}

// Bit-fields cannot bind to a non-const reference, so a macro that captured its operands that way
// would not compile with them.
struct Flags {
    unsigned ready : 1;
    unsigned level : 3;
};

// Conditions that are not one plain comparison hold and fail as the built-in operators decide.
TEST(AssertionMacros, KeepTheMeaningOfEveryOtherCondition) {
    const Flags flags{1, 5};
    const int* none = nullptr;
    const unsigned mask = 6;
    HARNESS_ASSERT(flags.level == 5);
    // Only a literal 0 converts to a null pointer. Passed on as an int parameter it would no
    // longer compare with a pointer, so the macro has to keep the literal's meaning on either
    // side.
    HARNESS_ASSERT(none == 0);
    HARNESS_ASSERT(0 == none);
    HARNESS_ASSERT(none == nullptr);
    // The result of <=> likewise compares with a literal 0 only.
    HARNESS_ASSERT((1 <=> 2) < 0);
    HARNESS_ASSERT(0 > (1 <=> 2));
    HARNESS_ASSERT(mask & 2u);
    // Equality binds tighter than &, so this is (6 == 6) & 1. The next line is (6 ^ 6) | 1, which
    // is 1.
    HARNESS_ASSERT(mask == 6 & flags.ready);
    HARNESS_ASSERT(mask ^ 6u | 1u);
    // The pointer is null, so short-circuiting must survive the macro: evaluating the right side
    // would dereference it. The conditional below likewise must take only its second branch.
    HARNESS_ASSERT(none == nullptr || *none == 1);
    HARNESS_ASSERT(none ? *none == 1 : flags.ready == 1);
    HARNESS_ASSERT(mask == 6 == true);
    EXPECT_EQ(assert_panics([&] { HARNESS_ASSERT(none != nullptr && *none == 1); }),
              "assertion failed: none != nullptr && *none == 1");
    // 6 & 1 is 0, so the condition fails, and the message keeps to the expression without values.
    EXPECT_EQ(assert_panics([&] { HARNESS_ASSERT(mask & 1u); }), "assertion failed: mask & 1u");
}

// If the macro expanded to a bare if, the else would attach to it and the flag would stay false.
// The assertion itself would fail, but its branch is not taken.
TEST(AssertionMacros, AreOneStatementBeforeAnElse) {
    bool in_else = false;
    if (kCacheSize < 0)
        HARNESS_ASSERT_EQ(1, 2);
    else
        in_else = true;
    EXPECT_TRUE(in_else);
}

TEST(CheckMacros, RecordTheirTextAndGoOn) {
    // The count may already hold earlier failures of this process, so the test compares the
    // difference and not the total.
    const std::size_t failed_before = checks_failed_outside_tests();
    bool went_on = false;
    const std::string report = test_support::captured_reports([&] {
        const std::vector<std::string> keys{"a", "c"};
        HARNESS_CHECK_EQ(keys.size(), 3u) << "keys " << keys.size();
        // "c" finds its partner but "a" does not equal "b", so the match fails in whatever order
        // the elements are tried.
        HARNESS_CHECK_THAT(keys, unordered_elements_are("c", "b"));
        HARNESS_CHECK(keys.empty(), "none left");
        HARNESS_CHECK_NEAR(1.0, 1.5, 0.25);
        HARNESS_CHECK(keys[0] == "b") << "first key";
        // Reached only if none of the five failed checks above left the lambda.
        went_on = true;
    });
    EXPECT_TRUE(went_on);
    EXPECT_EQ(checks_failed_outside_tests() - failed_before, 5u);
    // The report holds more than the messages, so each text is searched for. The newlines at both
    // ends make sure that it starts and ends on lines of its own.
    for (const char* text :
         {"\nassertion `keys.size() == 3u` failed: keys 2\n  left: 2\n right: 3\n",
          "\nassertion `keys matches expected` failed\n   value: [\"a\", \"c\"]\n"
          "expected: elements in any order are [\"c\", \"b\"]\n",
          "\nassertion failed: keys.empty(): none left\n",
          "\nassertion `|1.0 - 1.5| <= 0.25` failed\n      left: 1.0\n     right: 1.5\n"
          " tolerance: 0.25\n",
          "\nassertion `keys[0] == \"b\"` failed: first key\n  left: \"a\"\n right: \"b\"\n"})
        EXPECT_NE(report.find(text), std::string::npos) << text << "\nin\n" << report;
}

}  // namespace
}  // namespace harness
