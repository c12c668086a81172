#pragma once
// The runner's notion of time, replaceable so that the slow-test notice can be checked without
// waiting a minute.
//
//   RunnerTiming timing{.slow_test_interval = std::chrono::hours(1), .now = fake_clock};
//   run_tests(options, prepare_selected_run(tests, options), 2, sink, timing);

#include <chrono>
#include <cstddef>
#include <functional>

#include "execution/run_events.hpp"
#include "harness/descriptor.hpp"
#include "options/run_options.hpp"
#include "platform/clock.hpp"
#include "selection/select.hpp"

namespace harness {

struct RunnerTiming {
    // How long a test runs before it is announced as slow (parallel runs only).
    std::chrono::nanoseconds slow_test_interval = std::chrono::seconds(60);
    // The clock that deadlines are set and checked by. The runner's bounded wait lasts the time
    // left until the first deadline by this clock.
    std::function<platform::Instant()> now = platform::monotonic_now;
};

// run_tests (runner.hpp) with the given timing.
Status run_tests(const RunOptions& options, PreparedRun prepared, std::size_t thread_count,
                 RunEventSink& sink, const RunnerTiming& timing);

}  // namespace harness
