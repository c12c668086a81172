/*
 * Checks how the two sweep texts are read, passing them straight to sweep_settings_from, so the
 * process environment plays no part. Accepted texts are compared by the resulting delays and
 * counts, refused ones by the complete message, so rewording a refusal breaks these tests.
 */
#include "sweep_settings.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace race_check {
namespace {

using std::chrono::milliseconds;

// value() throws when the delays are absent, so a range wrongly left unset fails the test instead
// of comparing as an empty list.
std::vector<long> delays_of(const SweepSettings& settings) {
    std::vector<long> delays;
    for (const milliseconds delay : settings.delays.value())
        delays.push_back(static_cast<long>(delay.count()));
    return delays;
}

TEST(SweepSettingsTest, AbsentOrEmptyVariablesLeaveTheDelaysToBeMeasured) {
    for (const std::optional<std::string>& unset :
         {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        const auto settings = sweep_settings_from(unset, unset);
        ASSERT_TRUE(settings.ok());
        EXPECT_FALSE(settings->delays.has_value());
        EXPECT_EQ(settings->trials, kDefaultSweepTrials);
    }
}

TEST(SweepSettingsTest, RangesRunFromTheFirstDelayByTheStepUpToTheLast) {
    // The step 18446744073709551615 is the largest uint64 value and must end the list after FROM
    // without overflowing. 0:9:4 stops at 8, short of TO, while -4:2:3 crosses zero and lands on
    // TO.
    const struct {
        const char* text;
        std::vector<long> delays;
    } cases[] = {
        {"3:7", {3, 4, 5, 6, 7}},
        {"0:10:5", {0, 5, 10}},
        {"0:9:4", {0, 4, 8}},
        {"8:8", {8}},
        {"1:60000:18446744073709551615", {1}},
        {"59999:60000:7", {59999}},
        {"-4:2:3", {-4, -1, 2}},
        {"-60000:-59999", {-60000, -59999}},
        {"-60000:60000:18446744073709551615", {-60000}},
    };
    for (const auto& [text, delays] : cases) {
        const auto settings = sweep_settings_from(std::string(text), "3");
        ASSERT_TRUE(settings.ok()) << text;
        EXPECT_EQ(delays_of(*settings), delays) << text;
        EXPECT_EQ(settings->trials, 3u);
    }
}

TEST(SweepSettingsTest, BadRangesAreRefusedWithTheVariableAndTheValue) {
    // "0:3:-1" fails because the step is parsed as unsigned, "1::3" and ":3" because of an empty
    // piece, and "0:99999999999999999999" because the number overflows int64.
    for (const char* text :
         {"5", "7:3", "0:10:0", "0:60001", "-60001:0", "a:3", "1:2:3:4", "0x1:3", " 1:3", "1:3 ",
          "1::3", ":3", "0:99999999999999999999", "+1:3", "0:3:-1"}) {
        const auto settings = sweep_settings_from(std::string(text), std::nullopt);
        ASSERT_FALSE(settings.ok()) << text;
        EXPECT_EQ(settings.error(),
                  "RACE_SWEEP_DELAYS_MS must be FROM:TO or FROM:TO:STEP in whole milliseconds, "
                  "FROM not above TO, both from -60000 to 60000 and STEP above 0, not '" +
                      std::string(text) + "'");
    }
}

TEST(SweepSettingsTest, TrialsAreAWholeNumberFromOneToAMillion) {
    EXPECT_EQ(sweep_settings_from(std::nullopt, "1000000")->trials, 1000000u);
    // 1000001 is one past the largest count, which the expectation above accepts.
    for (const char* text : {"0", "1000001", "-3", "3.5", "two", "+4"}) {
        const auto settings = sweep_settings_from(std::nullopt, std::string(text));
        ASSERT_FALSE(settings.ok()) << text;
        EXPECT_EQ(settings.error(),
                  "RACE_SWEEP_TRIALS must be a whole number of runs from 1 to "
                  "1000000, not '" +
                      std::string(text) + "'");
    }
}

}  // namespace
}  // namespace race_check
