#pragma once
// Running one test: on a thread named after it, or on the calling thread when the system has
// no thread to spare, with its output captured, and delivering its completed test.
//
//   auto results = std::make_shared<ResultChannel>();
//   std::optional<platform::JoinHandle> handle = start_test(queued, settings, results);
//   CompletedTest done = results->receive();

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "core/outcome.hpp"
#include "execution/settle_outcome.hpp"
#include "harness/bencher.hpp"
#include "options/run_options.hpp"
#include "options/time_options.hpp"
#include "platform/channel.hpp"
#include "platform/thread.hpp"
#include "selection/select.hpp"

namespace harness {

// Shared by the runner and every test thread; a thread abandoned by fail-fast still holds it,
// so its late send stays safe after the run has returned.
using ResultChannel = platform::Channel<CompletedTest>;

// What a test thread needs of the run options, copied so that it never refers back to them.
struct TestSettings {
    bool capture = true;
    std::optional<TimeOptions> time_options;

    static TestSettings from(const RunOptions& options) {
        return {!options.no_capture, options.time_options};
    }
};

// Calls the entry's function on the calling thread, catching what unwinds out of it: once, or
// once per leaf section when its body has sections. A returned failure text counts as a panic
// with that text, and so does a std::exception's what(). A thrown object that is not a panic
// gets its panic report here, located at the test's declaration. The outcome is that of the
// first run that did not return, or a skip when no run failed before it; a skip ends the runs.
CallOutcome call_test_function(const TestEntry& entry, Bencher& bencher);

// Runs the test on the calling thread: capture on, call, capture off, settle, copy the output.
// A benchmark run as a test gets a Bencher that calls its body once.
CompletedTest run_test(std::size_t id, const TestEntry& entry, const TestSettings& settings);

// Measures a benchmark on the calling thread, captured like a test: outcome bench with its
// samples, or failed when it panicked or returned a failure text; no execution time.
CompletedTest run_benchmark(const QueuedTest& bench, const TestSettings& settings);

// The reason of a test's failure when its thread failed outside the test's own call (no memory
// to copy its output, say); followed by ": " and what went wrong.
inline constexpr std::string_view kHarnessFailure = "the harness failed around the test";

// The reason of a test's failure when it ran memory out so far that its own result could not
// be made.
inline constexpr std::string_view kOutOfMemory = "out of memory";

// Starts the test and returns its thread's handle; none when no thread was made: the test was
// ignored (`force_ignore` or its descriptor) or the system had no thread to spare and the test
// ran here to its end. Its completed test is on `results` (at once in those two cases), also
// when the thread fails around the test's call: then failed with kHarnessFailure. Panics
// when the system refuses the thread for any other reason.
std::optional<platform::JoinHandle> start_test(const QueuedTest& test, bool force_ignore,
                                               const TestSettings& settings,
                                               const std::shared_ptr<ResultChannel>& results);

// Below this a test's own frames and the harness's around them may step over the stack's
// guard region, and the overflow would go unreported.
inline constexpr std::size_t kSafeMinimumStackSize = std::size_t{256} << 10;

// The stack size of test threads: HARNESS_MIN_STACK when it holds a decimal number of bytes,
// else 2 MiB; never below kSafeMinimumStackSize. Read once per process, at the first call.
std::size_t test_stack_size();
// The value of HARNESS_MIN_STACK as a byte count: digits with an optional leading "+".
std::optional<std::size_t> parse_stack_size(std::string_view text);

}  // namespace harness
