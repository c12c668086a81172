/*
 * Tests the path from variable text to thresholds, and then the checks made with them. The parser
 * is called directly with texts, read_time_options gets its variables from a FakeEnvironment, and
 * the last test uses the default TimeOptions without any environment.
 */
#include "options/time_settings.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "options/fake_environment_for_tests.hpp"

namespace harness {
namespace {

using namespace std::chrono_literals;
using test_support::FakeEnvironment;

// The parser takes the name only to put it into its messages, so nothing has to be set in an
// environment.
constexpr std::string_view kVariable = "HARNESS_TEST_TIME_INTEGRATION";

// `accepted` holds the warn and critical milliseconds, in that order; without it the row expects a
// refusal with exactly `message`.
struct ThresholdCase {
    std::string value;
    std::optional<std::pair<long long, long long>> accepted;
    std::string message;  // when refused
};

TEST(TimeThresholds, ParsesWarnCommaCriticalOrGivesTheExactMessage) {
    const std::string number_message =
        "Duration value in variable HARNESS_TEST_TIME_INTEGRATION is expected to be a number, "
        "but got ";
    // The halves are read from left to right, so "x,y" is refused for "x". For ",900" the first
    // half is empty and the message ends right after "got ". Spaces are not trimmed, and the last
    // row is one above the largest 64-bit number, which is refused and not clamped.
    const std::vector<ThresholdCase> cases{
        {"500,2000", std::pair{500, 2000}, ""},
        {"500,500", std::pair{500, 500}, ""},
        {"+500,+900", std::pair{500, 900}, ""},
        {"0,0", std::pair{0, 0}, ""},
        {"2000,500", std::nullopt,
         "Test execution warn time should be less or equal to the critical time"},
        {"500", std::nullopt,
         "Duration variable HARNESS_TEST_TIME_INTEGRATION expected to have 2 numbers separated "
         "by comma, but got 500"},
        {"", std::nullopt,
         "Duration variable HARNESS_TEST_TIME_INTEGRATION expected to have 2 numbers separated "
         "by comma, but got "},
        {"500,2s", std::nullopt, number_message + "2s"},
        {"500,2000,3000", std::nullopt, number_message + "2000,3000"},
        {" 500,900", std::nullopt, number_message + " 500"},
        {"-5,900", std::nullopt, number_message + "-5"},
        {",900", std::nullopt, number_message},
        {"x,y", std::nullopt, number_message + "x"},
        {"500,18446744073709551616", std::nullopt, number_message + "18446744073709551616"},
    };
    for (const ThresholdCase& c : cases) {
        auto parsed = parse_time_thresholds(kVariable, c.value);
        if (c.accepted) {
            // The streamed error is evaluated only when the assertion fails, so it is not asked of
            // a successful result.
            ASSERT_TRUE(parsed.ok()) << c.value << ": " << parsed.error();
            EXPECT_EQ(parsed->warn.count(), c.accepted->first) << c.value;
            EXPECT_EQ(parsed->critical.count(), c.accepted->second) << c.value;
        } else {
            ASSERT_FALSE(parsed.ok()) << c.value;
            EXPECT_EQ(parsed.error(), c.message);
        }
    }
}

// Both numbers are clamped to the largest millisecond count and so remain equal, which passes the
// order check. The longest time in nanoseconds is some 292 years, far below that threshold;
// converting the threshold to nanoseconds instead would overflow.
TEST(TimeThresholds, TheLargestNumberIsAcceptedAndNeverReached) {
    auto parsed = parse_time_thresholds(kVariable, "18446744073709551615,18446744073709551615");
    ASSERT_TRUE(parsed.ok());
    TimeOptions options;
    options.integration = *parsed;
    const auto longest = std::chrono::nanoseconds::max();
    EXPECT_FALSE(options.is_warn(TestKind::integration, longest));
    EXPECT_FALSE(options.is_critical(TestKind::integration, longest));
}

TEST(TimeOptionsFromEnvironment, UnsetVariablesKeepTheDefaults) {
    const FakeEnvironment env;
    const TimeOptions options = read_time_options(env.lookup(), false).value();
    EXPECT_EQ(options.unit.warn, 50ms);
    EXPECT_EQ(options.unit.critical, 100ms);
    EXPECT_EQ(options.integration.warn, 500ms);
    EXPECT_EQ(options.integration.critical, 1000ms);
    EXPECT_EQ(options.doctest.warn, 500ms);
    EXPECT_EQ(options.doctest.critical, 1000ms);
    EXPECT_FALSE(options.excess_is_error);
    // Lookups are recorded even when they find nothing, so this shows that all three variables
    // were asked for, once each and in this order.
    EXPECT_EQ(env.looked_up(),
              (std::vector<std::string>{"HARNESS_TEST_TIME_UNIT", "HARNESS_TEST_TIME_INTEGRATION",
                                        "HARNESS_TEST_TIME_DOCTEST"}));
}

// Six different numbers make a mix-up visible, whether between two kinds or between warn and
// critical.
TEST(TimeOptionsFromEnvironment, EachKindReadsItsOwnVariable) {
    const FakeEnvironment env({{"HARNESS_TEST_TIME_UNIT", "1,2"},
                               {"HARNESS_TEST_TIME_INTEGRATION", "3,4"},
                               {"HARNESS_TEST_TIME_DOCTEST", "5,6"}});
    const TimeOptions options = read_time_options(env.lookup(), true).value();
    EXPECT_EQ(options.unit.warn, 1ms);
    EXPECT_EQ(options.unit.critical, 2ms);
    EXPECT_EQ(options.integration.warn, 3ms);
    EXPECT_EQ(options.integration.critical, 4ms);
    EXPECT_EQ(options.doctest.warn, 5ms);
    EXPECT_EQ(options.doctest.critical, 6ms);
    EXPECT_TRUE(options.excess_is_error);
}

// Both variables are malformed, in different ways. The unit one is read first, so its message is
// returned and the missing comma in the other is never reported.
TEST(TimeOptionsFromEnvironment, TheFirstMalformedKindIsFatalWithItsName) {
    const FakeEnvironment env(
        {{"HARNESS_TEST_TIME_UNIT", "500,2s"}, {"HARNESS_TEST_TIME_INTEGRATION", "500"}});
    EXPECT_EQ(read_time_options(env.lookup(), false).error(),
              "Duration value in variable HARNESS_TEST_TIME_UNIT is expected to be a number, but "
              "got 2s");
}

// The rows stand at the edges of the default thresholds. One nanosecond below 50 ms is not yet a
// warning and 50 ms is; one nanosecond below 1000 ms is a warning but not critical. A critical
// time is also a warn time, since warn <= critical.
TEST(TimeOptions, WarnAndCriticalHoldFromTheirThresholdOn) {
    TimeOptions options;
    struct Case {
        TestKind kind;
        std::chrono::nanoseconds time;
        bool warn;
        bool critical;
    };
    const std::vector<Case> cases{
        {TestKind::unit, 49'999'999ns, false, false},
        {TestKind::unit, 50ms, true, false},
        {TestKind::unit, 100ms, true, true},
        {TestKind::integration, 999'999'999ns, true, false},
        {TestKind::integration, 1000ms, true, true},
        {TestKind::doctest, 499ms, false, false},
        {TestKind::unknown, 59'999ms, false, false},
        {TestKind::unknown, 60s, true, false},
        {TestKind::unknown, 120s, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(options.is_warn(c.kind, c.time), c.warn) << c.time.count();
        EXPECT_EQ(options.is_critical(c.kind, c.time), c.critical) << c.time.count();
    }
    // Reads the fixed thresholds of the unknown kind directly, as no member of TimeOptions holds
    // them.
    const TimeThresholds unknown = options.thresholds_for(TestKind::unknown);
    EXPECT_EQ(unknown.warn, 60s);
    EXPECT_EQ(unknown.critical, 120s);
}

}  // namespace
}  // namespace harness
