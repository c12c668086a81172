#pragma once
// Running the selected tests and emitting the run events.

#include <cstddef>

#include "execution/run_events.hpp"
#include "harness/result.hpp"
#include "options/run_options.hpp"
#include "selection/select.hpp"

namespace harness {

// Runs the tests that selection prepared, in their order, serially when `thread_count` is 1,
// else at most `thread_count` at once, each on a thread named after it with its output
// captured; then the benchmarks, one at a time.
// Returns the first error of `sink`, which ends the run at once.
// REQUIRES: called on the main thread; thread_count > 0.
Status run_tests(const RunOptions& options, PreparedRun prepared, std::size_t thread_count,
                 RunEventSink& sink);

}  // namespace harness
