/*
 * Checks how selected tests become the queues of a run: their numbers, padding, split into tests
 * and benchmarks, filtered-out count and shuffle. Each test sets a few options, sends the sample
 * list through selection and preparation, and compares the queues as one line of text, so that
 * order, numbers and marks are checked together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "selection/sample_list_for_tests.hpp"
#include "selection/select.hpp"
#include "selection/shuffle.hpp"

namespace harness {
namespace {

using test_support::kSampleTests;

// "id:name" per queued test, with "+pad" when its name is padded on the right.
std::string describe(const std::vector<QueuedTest>& queue) {
    std::string text;
    for (const QueuedTest& test : queue) {
        if (!text.empty()) text += ' ';
        text += std::to_string(test.id) + ":" + std::string(test.entry.desc.name);
        // Marks a benchmark that was turned into a test, which its name alone would not show.
        if (test.entry.kind == EntryKind::bench_as_test) text += "(as test)";
        if (test.entry.pad_on_right) text += "+pad";
    }
    return text;
}

// Passes the size of the full list as the registered count, so whatever the options drop shows up
// in filtered_out.
PreparedRun prepare(const RunOptions& options) {
    return prepare_run(select_tests(kSampleTests, options), kSampleTests.size(), options);
}

TEST(PrepareRun, BenchmarksRunAsUnpaddedTestsUnlessBenchmarksAreRun) {
    RunOptions options;
    const PreparedRun run = prepare(options);
    EXPECT_EQ(describe(run.tests),
              "0:alpha_bench(as test) 1:beta 2:beta_should_panic 3:gamma 4:gamma_delta "
              "5:zeta_bench(as test)");
    EXPECT_TRUE(run.benchmarks.empty());
    EXPECT_EQ(run.filtered_out, 0u);
    EXPECT_FALSE(run.shuffle_seed.has_value());
}

TEST(PrepareRun, RealBenchmarksArePaddedAndSplitOffKeepingTheirIds) {
    RunOptions options;
    options.run_benchmarks = true;
    // Drops beta and beta_should_panic, hence the count of 2. The four tests left are numbered 0
    // to 3 across both queues, so each queue shows gaps.
    options.skip = {"beta"};
    const PreparedRun run = prepare(options);
    EXPECT_EQ(describe(run.tests), "1:gamma 2:gamma_delta");
    EXPECT_EQ(describe(run.benchmarks), "0:alpha_bench+pad 3:zeta_bench+pad");
    EXPECT_EQ(run.filtered_out, 2u);
}

TEST(PrepareRun, NothingSelectedFiltersOutEveryRegisteredTest) {
    RunOptions options;
    options.filters = {"nomatch"};
    const PreparedRun run = prepare(options);
    EXPECT_TRUE(run.tests.empty());
    EXPECT_TRUE(run.benchmarks.empty());
    EXPECT_EQ(run.filtered_out, kSampleTests.size());
}

// The order for seed 42 over the four test names comes from the same separate model as the
// orders in shuffle_test.cpp: {2, 1, 3, 0}.
TEST(PrepareRun, ASeedShufflesTheTestsButNeverTheBenchmarks) {
    RunOptions options;
    options.run_benchmarks = true;
    // The shuffle flag stays off: a seed alone is enough. Position 2 of the unshuffled queue is
    // gamma with id 3, so gamma comes first.
    options.shuffle_seed = 42;
    const PreparedRun run = prepare(options);
    EXPECT_EQ(run.shuffle_seed, 42u);
    EXPECT_EQ(describe(run.tests), "3:gamma 2:beta_should_panic 4:gamma_delta 1:beta");
    EXPECT_EQ(describe(run.benchmarks), "0:alpha_bench+pad 5:zeta_bench+pad");
}

TEST(PrepareRun, TheSameSeedAndNamesGiveTheSameOrder) {
    RunOptions options;
    options.shuffle = true;
    options.shuffle_seed = 7;
    // With the flag and the seed both set, the seed must win; two readings of the clock could give
    // two orders.
    EXPECT_EQ(describe(prepare(options).tests), describe(prepare(options).tests));
}

TEST(PrepareRun, ShuffleWithoutSeedTakesTheWallClock) {
    RunOptions options;
    options.shuffle = true;
    // The seed is the clock reading itself, so readings taken before and after must enclose it.
    const auto before = static_cast<std::uint64_t>(platform::wall_clock_ns());
    const PreparedRun run = prepare(options);
    const auto after = static_cast<std::uint64_t>(platform::wall_clock_ns());
    ASSERT_TRUE(run.shuffle_seed.has_value());
    EXPECT_GE(*run.shuffle_seed, before);
    EXPECT_LE(*run.shuffle_seed, after);

    // The seed differs from run to run, so the expected order is worked out from the seed the run
    // reports.
    std::vector<std::string_view> names;
    for (const TestEntry& entry : select_tests(kSampleTests, options))
        names.push_back(entry.desc.name);
    std::string expected;
    // Benchmarks are not run as such here, so all six entries are in the shuffled queue and a
    // position equals its id. Positions 0 and 5 are the two benchmarks.
    for (std::size_t from : shuffled_order(names, *run.shuffle_seed))
        expected += (expected.empty() ? "" : " ") + std::to_string(from) + ":" +
                    std::string(names[from]) + (from == 0 || from == 5 ? "(as test)" : "");
    EXPECT_EQ(describe(run.tests), expected);
}

}  // namespace
}  // namespace harness
