/*
 * Runs a table of texts through read_unsigned and compares either the number or the exact reason
 * of the refusal. A row without a number expects a refusal, and only such a row has its reason
 * compared.
 */
#include "options/number_text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace harness {
namespace {

TEST(NumberText, ReadsAPlusAndDigitsWithinTheTarget) {
    struct Case {
        std::string text;
        std::uint64_t max;
        std::optional<std::uint64_t> number;
        std::string_view reason;
    };
    constexpr auto kU64 = std::numeric_limits<std::uint64_t>::max();
    // The rows on both sides of a limit pin the overflow check: 255 and 256 against a maximum of
    // 255, and the largest 64-bit number and its successor. The others pin that one "+" is
    // allowed, leading zeros do not matter, and nothing is trimmed.
    const std::vector<Case> cases{
        {"0", kU64, 0, ""},
        {"+17", kU64, 17, ""},
        {"007", kU64, 7, ""},
        {"18446744073709551615", kU64, kU64, ""},
        {"18446744073709551616", kU64, std::nullopt, "number too large to fit in target type"},
        {"256", 255, std::nullopt, "number too large to fit in target type"},
        {"255", 255, 255, ""},
        {"", kU64, std::nullopt, "cannot parse integer from empty string"},
        {"+", kU64, std::nullopt, "invalid digit found in string"},
        {"-", kU64, std::nullopt, "invalid digit found in string"},
        {"-0", kU64, std::nullopt, "invalid digit found in string"},
        {"++1", kU64, std::nullopt, "invalid digit found in string"},
        {"1 ", kU64, std::nullopt, "invalid digit found in string"},
        {"\xD9\xA3", kU64, std::nullopt, "invalid digit found in string"},
    };
    for (const Case& c : cases) {
        auto read = read_unsigned(c.text, c.max);
        if (c.number) {
            // Ends the test on a refusal, since the next line reads the number out of the result.
            ASSERT_TRUE(read.ok()) << c.text;
            EXPECT_EQ(*read, *c.number);
        } else {
            ASSERT_FALSE(read.ok()) << c.text;
            EXPECT_EQ(read.error(), c.reason) << c.text;
        }
    }
}

}  // namespace
}  // namespace harness
