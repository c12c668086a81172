#pragma once
// Which tests take part in a run, with which ignore state, and in which order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/test_entry.hpp"
#include "harness/descriptor.hpp"
#include "options/run_options.hpp"

namespace harness {

// Filters, skips, should-panic exclusion and the ignored modes, in list order.
std::vector<TestEntry> select_tests(TestList tests, const RunOptions& options);

struct QueuedTest {
    std::size_t id;  // number in selection order, assigned before shuffling
    TestEntry entry;
};

struct PreparedRun {
    std::vector<QueuedTest> tests;       // in run order (shuffled when there is a seed)
    std::vector<QueuedTest> benchmarks;  // in selected order, never shuffled
    std::size_t filtered_out = 0;
    std::optional<std::uint64_t> shuffle_seed;
};

// Benchmarks as tests, the pad mark, the split, the seed (wall clock when only --shuffle is
// given; a clock before 1970 panics with "Failed to get system time") and the shuffle.
PreparedRun prepare_run(std::vector<TestEntry> selected, std::size_t registered_count,
                        const RunOptions& options);

// select_tests and then prepare_run: the whole list as the runner takes it.
PreparedRun prepare_selected_run(TestList tests, const RunOptions& options);

}  // namespace harness
