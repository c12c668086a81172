/*
 * Turns the selected tests into the queues a run works from. Sharding comes first, then each
 * remaining entry gets its number and goes to the test or the benchmark queue, and last the test
 * queue alone is shuffled if there is a seed. Because numbers are given before the split and the
 * shuffle, they keep telling the selection order.
 */
#include <algorithm>
#include <string_view>

#include "harness/panic.hpp"
#include "platform/clock.hpp"
#include "selection/select.hpp"
#include "selection/shard.hpp"
#include "selection/shuffle.hpp"

namespace harness {
namespace {

// A given seed wins and causes a shuffle even when the shuffle option is off.
std::optional<std::uint64_t> run_seed(const RunOptions& options) {
    if (options.shuffle_seed) return options.shuffle_seed;
    if (!options.shuffle) return std::nullopt;
    if (!platform::wall_clock_after_epoch()) panic("Failed to get system time");
    // Reduced modulo 2^64 by the conversion.
    return static_cast<std::uint64_t>(platform::wall_clock_ns());
}

void shuffle_tests(std::vector<QueuedTest>& tests, std::uint64_t seed) {
    std::vector<std::string_view> names;
    names.reserve(tests.size());
    for (const QueuedTest& test : tests) names.push_back(test.entry.desc.name);
    std::vector<QueuedTest> shuffled;
    shuffled.reserve(tests.size());
    // The whole order is computed before the first move, so emptied entries cannot affect it. An
    // order of {2, 1, 3, 0} puts the third test first.
    for (std::size_t from : shuffled_order(names, seed)) shuffled.push_back(std::move(tests[from]));
    tests = std::move(shuffled);
}

}  // namespace

PreparedRun prepare_run(std::vector<TestEntry> selected, std::size_t registered_count,
                        const RunOptions& options) {
    PreparedRun run;
    if (options.shard) selected = keep_shard(std::move(selected), *options.shard);
    // Tests left to other shards count as filtered out too. The minimum keeps the unsigned
    // subtraction from wrapping if more are selected than registered.
    run.filtered_out = registered_count - std::min(registered_count, selected.size());
    // One record per selected test, made once: growing by doubling would keep up to three
    // times the records alive at the peak.
    run.tests.reserve(selected.size());
    std::size_t next_id = 0;
    for (TestEntry& entry : selected) {
        // Must come before the pad mark and the split, which both read the final kind.
        if (entry.kind == EntryKind::bench && !options.run_benchmarks)
            entry.kind = EntryKind::bench_as_test;
        entry.pad_on_right = entry.kind == EntryKind::bench;
        QueuedTest queued{next_id++, std::move(entry)};
        if (queued.entry.kind == EntryKind::bench) {
            run.benchmarks.push_back(std::move(queued));
        } else {
            run.tests.push_back(std::move(queued));
        }
    }
    run.shuffle_seed = run_seed(options);
    if (run.shuffle_seed) shuffle_tests(run.tests, *run.shuffle_seed);
    return run;
}

PreparedRun prepare_selected_run(TestList tests, const RunOptions& options) {
    return prepare_run(select_tests(tests, options), tests.size(), options);
}

}  // namespace harness
