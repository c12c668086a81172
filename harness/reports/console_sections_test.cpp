/*
 * Checks the two calculations of the console sections whose results are easy to misjudge: which
 * test sets the name column's width, and how durations round. Both run tables of cases through the
 * real functions, with no output object involved.
 */
#include "reports/console_sections.hpp"

#include <gtest/gtest.h>

namespace harness {
namespace {

using namespace std::chrono_literals;

// Serves only to make a descriptor count as a benchmark; these tests never run it.
TestResult measure_nothing(Bencher&) {
    return std::nullopt;
}

TestDescriptor descriptor(std::string_view name, bool is_bench) {
    TestDescriptor desc;
    desc.name = name;
    if (is_bench) desc.test_fn = TestFn::bench(&measure_nothing);
    return desc;
}

TEST(ConsoleSectionsTest, NameWidthComesFromTheWidestBenchmarkAndTheLastOnTies) {
    const TestDescriptor kShortBench = descriptor("b", true);
    const TestDescriptor kOtherShortBench = descriptor("c", true);
    const TestDescriptor kLongPlain = descriptor("a_long_plain_test", false);
    const TestDescriptor kMidPlain = descriptor("mid_plain", false);
    struct Case {
        std::vector<const TestDescriptor*> tests;
        std::size_t width;
    };
    // A benchmark's one-character name beats the 17-character plain test in either order, because
    // plain tests have key 0.
    const Case cases[] = {
        {{}, 0},
        {{&kLongPlain, &kShortBench}, 1},
        {{&kShortBench, &kLongPlain}, 1},
        // Without benchmarks every key is 0 and the last test wins.
        {{&kLongPlain, &kMidPlain}, 9},
        {{&kMidPlain, &kLongPlain}, 17},
        {{&kShortBench, &kOtherShortBench}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(name_width(c.tests), c.width);
}

TEST(ConsoleSectionsTest, SecondsText) {
    struct Case {
        std::chrono::nanoseconds time;
        int decimals;
        const char* text;
    };
    // The rows sit around rounding edges: with 2 decimals 4999999ns stays "0.00" while 5ms reaches
    // "0.01".
    const Case cases[] = {
        {0ns, 2, "0.00"},          {4999999ns, 2, "0.00"}, {5ms, 2, "0.01"},
        {12ms, 3, "0.012"},        {1s + 1ns, 3, "1.000"}, {3723s + 456789ms, 3, "4179.789"},
        {999999999ns, 3, "1.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(seconds_text(c.time, c.decimals), c.text);
    EXPECT_EQ(time_suffix_text(12ms), " <0.012s>");
}

}  // namespace
}  // namespace harness
