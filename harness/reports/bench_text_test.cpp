/*
 * Checks the number and sample texts against literal expectations, in tables whose rows each run
 * through the same assertion. Number cases cover padding, rounding and non-finite input; sample
 * cases cover alignment and the optional throughput.
 */
#include "reports/bench_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace harness {
namespace {

struct ThousandsCase {
    double value;
    const char* text;
};

// 7005.125 leaves exactly 5.125 for the last group, a tie that goes to the even digit, hence
// ".12".
TEST(BenchTextTest, ThousandsGroups) {
    const ThousandsCase cases[] = {
        {1234567.891, "1,234,567.89"},
        {0.25, "0.25"},
        {0, "0.00"},
        {999.994, "999.99"},
        {1000, "1,000.00"},
        {1012.5, "1,012.50"},  // the last group is zero-padded to six characters
        {1000001, "1,000,001.00"},
        {12345678901.5, "12,345,678,901.50"},
        {1234567890123.0, "1234,567,890,123.00"},  // no group above 10^9
        {7005.125, "7,005.12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(thousands_text(c.value), c.text) << c.value;
    }
}

TEST(BenchTextTest, NonFiniteFiguresStayReadable) {
    EXPECT_EQ(thousands_text(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(thousands_text(std::nan("")), "nan");
}

struct SampleCase {
    double median;
    double deviation;
    std::uint64_t mb_per_second;
    const char* text;
};

// "0.25" has 4 characters and gets 10 spaces, while the 18 characters of 123,456,789,012.00 exceed
// the column and stay uncut. A deviation is never padded.
TEST(BenchTextTest, SampleTextAlignsTheMedianAndAddsThroughputWhenSet) {
    const SampleCase cases[] = {
        {1234567.891, 0.25, 0, "  1,234,567.89 ns/iter (+/- 0.25)"},
        {0.25, 1500, 0, "          0.25 ns/iter (+/- 1,500.00)"},
        {12.5, 0, 42, "         12.50 ns/iter (+/- 0.00) = 42 MB/s"},
        {123456789012.0, 3, 1, "123,456,789,012.00 ns/iter (+/- 3.00) = 1 MB/s"},
    };
    for (const auto& c : cases) {
        BenchSamples samples;
        samples.median = c.median;
        samples.deviation = c.deviation;
        samples.mb_per_second = c.mb_per_second;
        EXPECT_EQ(bench_sample_text(samples), c.text);
    }
}

}  // namespace
}  // namespace harness
