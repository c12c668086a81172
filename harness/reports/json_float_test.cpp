/*
 * Checks json_float on exact texts and by reading values back, then duration_seconds through
 * json_float, so that the durations are compared as the reports print them. Both tables are
 * parameterized suites with one case per row.
 */
#include "reports/json_float.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace harness {
namespace {

struct FloatCase {
    double value;
    std::string text;
};

// GoogleTest finds this overload by the argument's type and uses it to name the case in its
// messages instead of dumping the struct's bytes.
void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << c.text;
}

class JsonFloatTest : public testing::TestWithParam<FloatCase> {};

TEST_P(JsonFloatTest, WritesShortestPlainDecimal) {
    EXPECT_EQ(json_float(GetParam().value), GetParam().text);
}

// The last row is the smallest subnormal: 323 zeros and a 5 after "0.", 326 characters in all,
// which must fit json_float's buffer.
INSTANTIATE_TEST_SUITE_P(
    Forms, JsonFloatTest,
    testing::Values(FloatCase{1.0, "1"}, FloatCase{0.0, "0"}, FloatCase{0.1, "0.1"},
                    FloatCase{0.3, "0.3"}, FloatCase{1e-7, "0.0000001"},
                    FloatCase{1e21, "1000000000000000000000"}, FloatCase{15.03914, "15.03914"},
                    FloatCase{0.012345, "0.012345"}, FloatCase{1234567.891, "1234567.891"},
                    FloatCase{6.75, "6.75"}, FloatCase{100.0, "100"},
                    FloatCase{5e-324, "0." + std::string(323, '0') + "5"}));

TEST(JsonFloat, ReadsBackAsTheSameValueWithoutExponent) {
    // The extremes matter here: 1e-300 and the largest finite double would normally be printed
    // with an exponent. 9007199254740993 is 2^53 + 1, which no double holds, so the literal is
    // already rounded to 9007199254740992 and that value must come back.
    for (double value : {1.0 / 3.0, 2.0 / 3.0, 123456.789e3, 1e-300, 1.7976931348623157e308,
                         0.1 + 0.2, 9007199254740993.0}) {
        const std::string text = json_float(value);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        EXPECT_EQ(std::stod(text), value) << text;
    }
}

struct DurationCase {
    std::chrono::nanoseconds duration;
    std::string text;
};

void PrintTo(const DurationCase& c, std::ostream* os) {
    *os << c.duration.count() << "ns";
}

class DurationSecondsTest : public testing::TestWithParam<DurationCase> {};

TEST_P(DurationSecondsTest, WritesSecondsWithTheirFraction) {
    EXPECT_EQ(json_float(duration_seconds(GetParam().duration)), GetParam().text);
}

// The last row keeps 5 nanoseconds beside a whole hour: 3600 seconds plus 5 / 1e9 gives
// 3600.000000005.
INSTANTIATE_TEST_SUITE_P(
    Durations, DurationSecondsTest,
    testing::Values(DurationCase{std::chrono::nanoseconds(0), "0"},
                    DurationCase{std::chrono::seconds(1), "1"},
                    DurationCase{std::chrono::milliseconds(1500), "1.5"},
                    DurationCase{std::chrono::nanoseconds(12345000), "0.012345"},
                    DurationCase{std::chrono::nanoseconds(1), "0.000000001"},
                    DurationCase{std::chrono::nanoseconds(15039140000), "15.03914"},
                    DurationCase{std::chrono::hours(1) + std::chrono::nanoseconds(5),
                                 "3600.000000005"}));

}  // namespace
}  // namespace harness
