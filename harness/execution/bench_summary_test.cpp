/*
 * Feeds small sample lists to summarize_bench and checks the median, spread and throughput against
 * values worked out by hand.
 */
#include "execution/bench_summary.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace harness {
namespace {

struct SummaryCase {
    const char* label;
    std::vector<double> samples;
    std::uint64_t bytes;
    double median;
    double deviation;
    std::uint64_t mb_per_second;
};

class BenchSummaryTable : public testing::TestWithParam<SummaryCase> {};

TEST_P(BenchSummaryTable, GivesMedianSpreadAndThroughput) {
    const SummaryCase& c = GetParam();
    BenchSamples summary = summarize_bench(c.samples, c.bytes);
    // The inputs of the first two cases are unsorted, so sorting the stored samples in place would
    // fail here.
    EXPECT_EQ(summary.ns_per_iter, c.samples) << "samples keep their measuring order";
    EXPECT_DOUBLE_EQ(summary.median, c.median);
    EXPECT_DOUBLE_EQ(summary.deviation, c.deviation);
    EXPECT_EQ(summary.mb_per_second, c.mb_per_second);
}

// For four samples the middle pair 20 and 30 gives 25. Throughput drops its fraction: 10 * 1000 /
// 3 becomes 3333. With no samples the figures stay 0, even though bytes is 1000.
INSTANTIATE_TEST_SUITE_P(
    Samples, BenchSummaryTable,
    testing::Values(SummaryCase{"odd_count", {30, 10, 20}, 0, 20, 20, 0},
                    SummaryCase{"even_count", {40, 10, 30, 20}, 0, 25, 30, 0},
                    SummaryCase{"throughput", {250, 250}, 1000, 250, 0, 4000},
                    SummaryCase{"throughput_rounds_down", {3, 3, 3}, 10, 3, 0, 3333},
                    SummaryCase{"median_below_one_ns", {0.25, 0.5, 0.75}, 7, 0.5, 0.5, 7000},
                    SummaryCase{"no_samples", {}, 1000, 0, 0, 0}),
    [](const testing::TestParamInfo<SummaryCase>& info) { return info.param.label; });

}  // namespace
}  // namespace harness
