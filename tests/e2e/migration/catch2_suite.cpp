// A suite written for Catch2 v3. tests/e2e builds it only as catch2.sed ports it, as
// ported_catch2, and with PORTED_FAULTY as the failing twin ported_catch2_faulty.
#include <catch2/catch_approx.hpp>
#include <catch2/catch_test_macros.hpp>
#include <catch2/generators/catch_generators.hpp>
#include <catch2/generators/catch_generators_range.hpp>
#include <catch2/matchers/catch_matchers_floating_point.hpp>
#include <catch2/matchers/catch_matchers_string.hpp>

#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

using Catch::Approx;
using namespace Catch::Matchers;

namespace {

// The code under test.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Empty or all-space text has no first non-space character. Without this return, npos would
    // reach substr as the start and throw std::out_of_range.
    if (first == std::string::npos) return "";
#ifdef PORTED_FAULTY
    // The twin cuts only the end: "  ab " becomes "  ab", so the checks on leading spaces fail.
    return text.substr(0, text.find_last_not_of(' ') + 1);
#else
    // For "  ab " first is 2 and the last non-space is 3, so the length is 3 - 2 + 1 = 2 and "ab"
    // remains. Only ' ' counts, so tabs stay.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
#endif
}

double mean(const std::vector<double>& values) {
    // The values must not be empty, since the division below would then be 0.0 / 0.
    const double sum = std::accumulate(values.begin(), values.end(), 0.0);
#ifdef PORTED_FAULTY
    // {1.0, 2.0} gives 3 / 2.01, about 1.493, which Approx(1.5) rejects. The wide margin around
    // 2.0 and the sum of zero still pass.
    return sum / (static_cast<double>(values.size()) + 0.01);
#else
    return sum / static_cast<double>(values.size());
#endif
}

int parse_digit(char c) {
#ifdef PORTED_FAULTY
    // Differs for '9' alone, so of the digits generated below only the last one fails.
    if (c < '0' || c > '8') throw std::invalid_argument(std::string("not a digit: ") + c);
#else
    if (c < '0' || c > '9') throw std::invalid_argument(std::string("not a digit: ") + c);
#endif
    return c - '0';
}

const std::vector<std::string> kWords{"a", "bb", "ccc"};

}  // namespace

TEST_CASE("trimming", "[text][fast]") {
    CHECK(trimmed("  ab ") == "ab");
    REQUIRE(trimmed("   ").empty());
    CHECK_THAT(trimmed(" abc"), StartsWith("ab"));
    CHECK_THAT(trimmed("abc "), EndsWith("bc"));
    CHECK_THAT(trimmed(" abc "), ContainsSubstring("b"));
}

TEST_CASE("means", "[math]") {
    CHECK(mean({1.0, 2.0}) == Approx(1.5));
    CHECK(mean({0.1, 0.2}) == Approx(0.15).epsilon(1e-6));
    // The distance is 0.4, inside the absolute margin of 0.5.
    CHECK(Approx(2.0).margin(0.5) == mean({2.4}));
    // The sum cancels to zero, where a relative tolerance would shrink to nothing, hence an
    // absolute one.
    REQUIRE_THAT(mean({1e-9, -1e-9}), WithinAbs(0.0, 1e-12));
    CHECK_THAT(mean({100.0, 100.0}), WithinRel(100.0, 1e-9));
}

TEST_CASE("digits", "[parse][fast]") {
    // The body runs once per value: both ends of the accepted range and one between.
    const int digit = GENERATE(0, 5, 9);
    CAPTURE(digit);
    CHECK(parse_digit(static_cast<char>('0' + digit)) == digit);
    CHECK_THROWS_AS(parse_digit('x'), std::invalid_argument);
    CHECK_THROWS_WITH(parse_digit('x'), "not a digit: x");
    CHECK_NOTHROW(parse_digit('7'));
}

TEST_CASE("tens", "[parse]") {
    // The end is exclusive, so the values are 10, 20 and 30.
    const int ten = GENERATE(range(10, 40, 10));
    INFO("ten is " << ten);
    CHECK(std::to_string(ten).size() == 2u);
}

TEST_CASE("words", "[text]") {
    const std::string word = GENERATE(from_range(kWords));
    CHECK(trimmed(" " + word) == word);
    CHECK_FALSE(word.empty());
}

TEST_CASE("a list", "[fast]") {
    // Built afresh for each section, so "shrinks" starts from two elements whatever "grows" did.
    std::vector<int> list{1, 2};
    SECTION("grows") {
        list.push_back(3);
        REQUIRE(list.size() == 3u);
        CHECK(list.back() == 3);
    }
    SECTION("shrinks") {
        list.pop_back();
        REQUIRE_FALSE(list.empty());
    }
}

SCENARIO("a stack of plates", "[bdd]") {
    GIVEN("two plates") {
        std::vector<int> plates{1, 2};
        WHEN("one is taken") {
            plates.pop_back();
            THEN("one is left") {
                CHECK(plates.size() == 1u);
            }
            AND_THEN("it is the first") {
                CHECK(plates.back() == 1);
            }
        }
    }
}

TEST_CASE("tabs are trimmed", "[text][!mayfail]") {
    // The tab is the last non-space character and is kept, so this check fails, which [!mayfail]
    // tolerates.
    CHECK(trimmed("ab\t") == "ab");
}

TEST_CASE("sizes", "[fast]") {
    STATIC_REQUIRE(sizeof(char) == 1);
    SUCCEED("compiles");
}
