/*
 * Runs the matchers through one parameterised test that checks both the verdict on a value and the
 * description used in failure messages. matcher_case hides the differing matcher and value types
 * behind two callables, so that a single table can hold them all. Each row pairs a matcher with a
 * value, the expected verdict and the exact description. A separate test covers the pattern that
 * matches_regex refuses, since that fails while the matcher is being made.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "harness/logic_matchers.hpp"
#include "harness/panic.hpp"
#include "harness/range_matchers.hpp"
#include "harness/relation_matchers.hpp"
#include "harness/text_matchers.hpp"
#include "platform/case_names_for_tests.hpp"

namespace harness {
namespace {

// One row of the table. The callables take no arguments because matcher and value are already
// bound inside them, which leaves the struct free of their types.
struct MatcherCase {
    const char* what;
    std::function<bool()> matches;
    bool expected;
    std::function<std::string()> describe;
    std::string description;
    friend void PrintTo(const MatcherCase& c, std::ostream* os) { *os << c.what; }
};

// Binds a matcher to a value and erases both types. The parameters are taken by value, so a string
// literal arrives as a const char* and the text matchers are tried on plain C strings too.
template <class M, class V>
MatcherCase matcher_case(const char* what, M matcher, V value, bool expected,
                         std::string description) {
    // Both lambdas copy what they use, because they run long after this function has returned.
    // Their copies are const, so matches and describe must be callable on a const matcher.
    return {what, [=] { return matcher.matches(value); }, expected,
            [=] { return matcher.describe(); }, std::move(description)};
}

class MatcherTest : public testing::TestWithParam<MatcherCase> {};

TEST_P(MatcherTest, MatchesAndDescribes) {
    EXPECT_EQ(GetParam().matches(), GetParam().expected);
    EXPECT_EQ(GetParam().describe(), GetParam().description);
}

// A named constant gives the null pointer the type const char*; a bare nullptr would be deduced as
// std::nullptr_t and would not test a null text.
const char* const kNullText = nullptr;

// Offers a data member and a member function, so that satisfies can be tried with a pointer to
// either.
struct Order {
    int items;
    bool paid;
    bool empty() const { return items == 0; }
};
// One row keeps the address of this object, so it has to outlive the tests.
const Order kPaidOrder{2, true};
const std::vector<int> kNumbers{3, 1, 2};

// Several rows sit on edges. ne(-1) must hold for 0xFFFFFFFFu, although the built-in comparison
// would convert -1 to that very number. unordered_elements_are(ge(1), 1, 3) on {3, 1, 2} holds
// only if ge(1) is paired with 2; giving it the 3 that comes first would leave the matcher 3
// without an element. With (1, 1, 3) nothing accepts the 2, so it fails. Empty ranges satisfy each
// and an empty elements_are, and a null text does not even start with "".
INSTANTIATE_TEST_SUITE_P(
    Matchers, MatcherTest,
    testing::Values(
        matcher_case("eq mixed signedness", eq(3u), 3, true, "== 3"),
        matcher_case("eq texts by content", eq("ab"), std::string("ab"), true, "== \"ab\""),
        matcher_case("ne", ne(-1), 0xFFFFFFFFu, true, "!= -1"),
        matcher_case("lt at its edge", lt(3), 3, false, "< 3"),
        matcher_case("le", le(3), 3, true, "<= 3"),
        matcher_case("gt text", gt("abc"), "abd", true, "> \"abc\""),
        matcher_case("ge", ge(2.5), 2.0, false, ">= 2.5"),
        matcher_case("is_true", is_true(), std::optional<int>(), false, "true"),
        matcher_case("satisfies", satisfies("is even", [](int v) { return v % 2 == 0; }), 4, true,
                     "is even"),
        matcher_case("satisfies by a member function", satisfies("is empty", &Order::empty),
                     kPaidOrder, false, "is empty"),
        matcher_case("satisfies by a member", satisfies("is paid", &Order::paid), kPaidOrder, true,
                     "is paid"),
        matcher_case("satisfies by a member through a pointer", satisfies("is paid", &Order::paid),
                     &kPaidOrder, true, "is paid"),
        matcher_case("starts_with", starts_with("ab"), std::string_view("abc"), true,
                     "starts with \"ab\""),
        matcher_case("starts_with a null text", starts_with(""), kNullText, false,
                     "starts with \"\""),
        matcher_case("ends_with", ends_with(".log"), "run.txt", false, "ends with \".log\""),
        matcher_case("matches_regex the whole text", matches_regex("[0-9]+ ms"), "12 ms", true,
                     "matches regex \"[0-9]+ ms\""),
        matcher_case("matches_regex not a part", matches_regex("[0-9]+"), "12 ms", false,
                     "matches regex \"[0-9]+\""),
        matcher_case("exactly", exactly("a\"b"), "a\"b", true, "exactly \"a\\\"b\""),
        matcher_case("contains in a range", contains(2), kNumbers, true, "contains 2"),
        matcher_case("elements_are in order", elements_are(3, gt(0), 2), kNumbers, true,
                     "elements are [3, > 0, 2]"),
        matcher_case("elements_are out of order", elements_are(1, 2, 3), kNumbers, false,
                     "elements are [1, 2, 3]"),
        matcher_case("elements_are too few", elements_are(3, 1), kNumbers, false,
                     "elements are [3, 1]"),
        matcher_case("elements_are too many", elements_are(3, 1, 2, 4), kNumbers, false,
                     "elements are [3, 1, 2, 4]"),
        matcher_case("elements_are of nothing", elements_are(), std::vector<int>{}, true,
                     "elements are []"),
        matcher_case("unordered needs a matcher of its own per element",
                     unordered_elements_are(ge(1), 1, 3), kNumbers, true,
                     "elements in any order are [>= 1, 1, 3]"),
        matcher_case("unordered with one matcher for two", unordered_elements_are(1, 1, 3),
                     kNumbers, false, "elements in any order are [1, 1, 3]"),
        matcher_case("unordered too many", unordered_elements_are(1, 2), std::list<int>{1, 2, 2},
                     false, "elements in any order are [1, 2]"),
        matcher_case("each", each(gt(0)), kNumbers, true, "each element (> 0)"),
        matcher_case("each of nothing", each(gt(0)), std::vector<int>{}, true,
                     "each element (> 0)"),
        matcher_case("each of texts", each(ends_with("s")), std::vector<std::string>{"as", "b"},
                     false, "each element (ends with \"s\")"),
        matcher_case("not_", not_(ends_with("/")), "a/", false, "not (ends with \"/\")"),
        matcher_case("all_of", all_of(ge(1024), lt(65536)), 80, false, "(>= 1024) and (< 65536)"),
        matcher_case("any_of", any_of(exactly("ok"), starts_with("ok ")), "ok then", true,
                     "(exactly \"ok\") or (starts with \"ok \")")),
    test_support::name_of_case<MatcherCase>);

// The pattern is checked when the matcher is made, so no value is needed to provoke the panic. If
// nothing is thrown, FAIL ends the test.
TEST(MatchesRegex, RefusesAPatternThatIsNotOne) {
    try {
        matches_regex("(unclosed");
        FAIL() << "a bad pattern was taken";
    } catch (const PanicUnwind& unwind) {
        // rfind with position 0 looks only at the start of the message and returns 0 when it
        // begins with this prefix. What follows the prefix is left open and is shown if the check
        // fails.
        EXPECT_EQ(unwind.message().rfind("harness::matches_regex: \"(unclosed\" is not a regular "
                                         "expression: ",
                                         0),
                  0u)
            << unwind.message();
    }
}

}  // namespace
}  // namespace harness
