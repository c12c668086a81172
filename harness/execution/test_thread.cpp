#include "execution/test_thread.hpp"

#include <algorithm>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "core/capture.hpp"
#include "core/panic_report.hpp"
#include "core/sections.hpp"
#include "core/setting_names.hpp"
#include "execution/bench_summary.hpp"
#include "execution/caught_outcome.hpp"
#include "execution/fatal_report.hpp"
#include "execution/forked_child.hpp"
#include "execution/process_end.hpp"
#include "execution/running_tests.hpp"
#include "execution/skip_unwind.hpp"
#include "execution/test_context.hpp"
#include "harness/panic.hpp"
#include "options/number_text.hpp"
#include "platform/clock.hpp"
#include "platform/environment.hpp"
#include "platform/utf8.hpp"

namespace harness {
namespace {

constexpr std::size_t kDefaultStackSize = std::size_t{2} << 20;

PanicLocation declaration_of(const TestDescriptor& desc) {
    return {desc.source_path, desc.start_line, desc.start_col};
}

TestResult call_entry(const TestEntry& entry, Bencher& bencher) {
    const TestFn& fn = entry.desc.test_fn;
    if (fn.is_bench()) return fn.bench_fn(bencher);
    if (fn.case_fn != nullptr) return fn.case_fn(fn.case_index);
    return fn.plain_fn();
}

CompletedTest ignored_test(const QueuedTest& test) {
    return {test.id, test.entry, TestOutcome{TestOutcome::Kind::ignored, {}, {}}, std::nullopt, {}};
}

// A view of `text` that lives as long as the process: reports hold descriptors, whose texts
// are views, long after the test that made the text has ended.
std::string_view kept_for_process(std::string text) {
    static std::mutex mutex;
    static auto* kept = new std::deque<std::string>;  // never destroyed: abandoned tests
    std::lock_guard<std::mutex> hold(mutex);
    return kept->emplace_back(std::move(text));
}

// A text made while the test ran, as every report can hold it: UTF-8, each invalid part as
// U+FFFD.
std::string as_report_text(std::string text) {
    return platform::is_valid_utf8(text) ? std::move(text) : platform::lossy_utf8(text);
}

// The entry as the reports see it: a skipped test's reason is its ignore message.
TestEntry reported_entry(const TestEntry& entry, const CallOutcome& call) {
    TestEntry reported = entry;
    if (call.kind == CallOutcome::Kind::skipped)
        reported.desc.ignore_message = kept_for_process(as_report_text(call.payload));
    return reported;
}

// Capture on the calling thread for one scope; the previous capture comes back at its end.
class CaptureScope {
  public:
    CaptureScope(bool capture, SharedOutputBuffer buffer) : active_(capture) {
        if (!active_) return;
        install_capture_streams();
        previous_ = current_capture();
        set_current_capture(std::move(buffer));
    }
    ~CaptureScope() {
        if (active_) set_current_capture(std::move(previous_));
    }
    CaptureScope(const CaptureScope&) = delete;
    CaptureScope& operator=(const CaptureScope&) = delete;

  private:
    bool active_;
    SharedOutputBuffer previous_;
};

// The result of a test whose thread failed around the test's own call. Made before the test
// runs, so that delivering it needs no memory for the test's record.
CompletedTest harness_failure(const QueuedTest& test) {
    return {test.id,
            test.entry,
            TestOutcome{TestOutcome::Kind::failed_with_message, std::string(kHarnessFailure), {}},
            std::nullopt,
            {}};
}

// The result of a test that ran memory out so far that not even its failure could be recorded.
CompletedTest out_of_memory_failure(const QueuedTest& test) {
    return {test.id,
            test.entry,
            TestOutcome{TestOutcome::Kind::failed_with_message, std::string(kOutOfMemory), {}},
            std::nullopt,
            {}};
}

// A test's result that is delivered whatever happens to its thread: its room is made before the
// test runs, holding the harness's failure until the test's own result replaces it, and it is
// sent when the thread leaves the test, also by an unwinding that nothing catches.
class PendingResult {
  public:
    PendingResult(ResultChannel::Slot slot, std::shared_ptr<ResultChannel> results)
        : slot_(std::move(slot)), results_(std::move(results)) {}
    ~PendingResult() { results_->send(std::move(slot_)); }
    PendingResult(const PendingResult&) = delete;
    PendingResult& operator=(const PendingResult&) = delete;

    CompletedTest& value() { return slot_.value(); }

  private:
    ResultChannel::Slot slot_;
    std::shared_ptr<ResultChannel> results_;
};

// What went wrong, after the reason; false, and without it, when even that finds no memory.
bool add_failure_detail(CompletedTest& failure, const char* what) {
    try {
        failure.outcome.message += std::string(": ") + what;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// One run of the test's body.
CallOutcome call_once(const TestEntry& entry, Bencher& bencher) {
    try {
        TestResult result = call_entry(entry, bencher);
        if (result) return CallOutcome::panicked_with_text(std::move(*result));
        return CallOutcome::returned();
    } catch (const SkipUnwind& skipped) {
        return CallOutcome::skipped(skipped.reason());
    } catch (...) {
        CallOutcome outcome = current_exception_outcome();
        if (!outcome.type_name.empty()) {
            const bool has_text = outcome.kind == CallOutcome::Kind::panicked_with_text;
            report_foreign_exception(
                outcome.type_name,
                has_text ? std::optional<std::string_view>(outcome.payload) : std::nullopt,
                declaration_of(entry.desc));
        }
        return outcome;
    }
}

}  // namespace

CallOutcome call_test_function(const TestEntry& entry, Bencher& bencher) {
    SectionRuns sections;
    CallOutcome kept = CallOutcome::returned();
    bool returned = true;
    do {
        sections.start_run();
        CallOutcome run = call_once(entry, bencher);
        if (run.kind == CallOutcome::Kind::skipped) return kept.panicked() ? kept : run;
        returned = run.kind == CallOutcome::Kind::returned;
        if (run.panicked() && !kept.panicked()) kept = std::move(run);
    } while (sections.another_run_wanted(returned));
    return kept;
}

CompletedTest run_test(std::size_t id, const TestEntry& entry, const TestSettings& settings) {
    auto buffer = std::make_shared<OutputBuffer>();
    auto context = std::make_shared<TestContext>(std::string(entry.desc.name));
    Bencher bencher(Bencher::Mode::run_once);
    CallOutcome call;
    std::optional<std::chrono::nanoseconds> exec_time;
    std::chrono::nanoseconds run_time{};
    {
        const RegisteredCapture registered(entry.desc.name, *buffer);
        CaptureScope capture(settings.capture, buffer);
        ContextScope in_test(context);
        RunningTest running(entry.desc.name);
        const platform::Instant start = platform::monotonic_now();
        call = call_test_function(entry, bencher);
        if (in_forked_child()) end_forked_child(call);
        run_time = platform::monotonic_now() - start;
    }
    if (settings.time_options) exec_time = run_time;
    context->remove_temp_dir();
    TestOutcome outcome = outcome_after_checks(
        settle_outcome(entry.desc, call, exec_time, settings.time_options), context->end());
    outcome.message = as_report_text(std::move(outcome.message));
    std::string panic_message = call.kind == CallOutcome::Kind::panicked_with_text
                                    ? as_report_text(call.payload)
                                    : as_report_text(context->first_failed_check());
    return {id,
            reported_entry(entry, call),
            std::move(outcome),
            exec_time,
            take_final_capture(*buffer),
            run_time,
            std::move(panic_message)};
}

CompletedTest run_benchmark(const QueuedTest& bench, const TestSettings& settings) {
    if (bench.entry.desc.ignore) return ignored_test(bench);
    auto buffer = std::make_shared<OutputBuffer>();
    auto context = std::make_shared<TestContext>(std::string(bench.entry.desc.name));
    Bencher bencher(Bencher::Mode::measure);
    CallOutcome call;
    std::chrono::nanoseconds run_time{};
    {
        const RegisteredCapture registered(bench.entry.desc.name, *buffer);
        CaptureScope capture(settings.capture, buffer);
        ContextScope in_test(context);
        RunningTest running(bench.entry.desc.name);
        const platform::Instant start = platform::monotonic_now();
        call = call_test_function(bench.entry, bencher);
        run_time = platform::monotonic_now() - start;
    }
    context->remove_temp_dir();
    TestOutcome outcome{TestOutcome::Kind::failed, {}, {}};
    if (call.kind == CallOutcome::Kind::skipped)
        outcome = {TestOutcome::Kind::ignored, {}, {}, true};
    else if (!call.panicked())
        outcome = {TestOutcome::Kind::bench, {}, summarize_bench(bencher.samples(), bencher.bytes)};
    outcome = outcome_after_checks(std::move(outcome), context->end());
    return {bench.id,
            reported_entry(bench.entry, call),
            std::move(outcome),
            std::nullopt,
            take_final_capture(*buffer),
            run_time,
            {}};
}

std::optional<std::size_t> parse_stack_size(std::string_view text) {
    auto bytes = read_unsigned(text, std::numeric_limits<std::size_t>::max());
    if (!bytes) return std::nullopt;
    return std::size_t{*bytes};
}

std::size_t test_stack_size() {
    static const std::size_t size = [] {
        std::optional<std::string> value = platform::env_var(kMinStackVariable);
        std::optional<std::size_t> parsed = value ? parse_stack_size(*value) : std::nullopt;
        return std::max(parsed.value_or(kDefaultStackSize), kSafeMinimumStackSize);
    }();
    return size;
}

std::optional<platform::JoinHandle> start_test(const QueuedTest& test, bool force_ignore,
                                               const TestSettings& settings,
                                               const std::shared_ptr<ResultChannel>& results) {
    if (force_ignore || test.entry.desc.ignore) {
        results->send(ignored_test(test));
        return std::nullopt;
    }
    // Counted from here, so that a test abandoned before its thread got going counts too.
    auto counted = std::make_shared<RunningThread>();
    auto body = [test, settings, results, counted,
                 slot = ResultChannel::Slot(harness_failure(test)),
                 out_of_memory = out_of_memory_failure(test)]() mutable {
        RunningThread running = std::move(*counted);
        // Before the send: once the runner holds every result, no test thread counts.
        struct Uncounted {
            RunningThread& running;
            ~Uncounted() { running.finish(); }
        };
        PendingResult pending(std::move(slot), results);
        const Uncounted uncounted{running};
        CompletedTest& done = pending.value();
        try {
            done = run_test(test.id, test.entry, settings);
        } catch (const std::bad_alloc& error) {
            if (!add_failure_detail(done, error.what())) done = std::move(out_of_memory);
        } catch (const std::exception& error) {
            static_cast<void>(add_failure_detail(done, error.what()));
        } catch (const PanicUnwind& unwind) {
            static_cast<void>(add_failure_detail(done, unwind.message().c_str()));
        }
    };
    auto handle = platform::spawn_thread(
        {.name = std::string(test.entry.desc.name), .stack_size = test_stack_size()}, body);
    if (handle) return std::move(*handle);
    if (!platform::is_resource_exhaustion(handle.error()))
        panic("failed to spawn thread to run test: " + handle.error().display_form());
    body();
    return std::nullopt;
}

}  // namespace harness
