#include "execution/test_thread.hpp"

#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "core/capture.hpp"
#include "core/panic_report.hpp"
#include "execution/bench_summary.hpp"
#include "harness/panic.hpp"
#include "options/number_text.hpp"
#include "platform/clock.hpp"
#include "platform/environment.hpp"

namespace harness {
namespace {

constexpr std::size_t kDefaultStackSize = std::size_t{2} << 20;
constexpr std::string_view kMinStackVariable = "HARNESS_MIN_STACK";

PanicLocation declaration_of(const TestDescriptor& desc) {
    return {desc.source_path, desc.start_line, desc.start_col};
}

TestResult call_entry(const TestEntry& entry, Bencher& bencher) {
    const TestFn& fn = entry.desc.test_fn;
    return fn.is_bench() ? fn.bench_fn(bencher) : fn.plain_fn();
}

CompletedTest ignored_test(const QueuedTest& test) {
    return {test.id, test.entry, TestOutcome{TestOutcome::Kind::ignored, {}, {}}, std::nullopt, {}};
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

}  // namespace

CallOutcome call_test_function(const TestEntry& entry, Bencher& bencher) {
    try {
        TestResult result = call_entry(entry, bencher);
        if (result) return CallOutcome::panicked_with_text(std::move(*result));
        return CallOutcome::returned();
    } catch (const PanicUnwind& unwind) {
        return CallOutcome::panicked_with_text(unwind.message());
    } catch (const std::exception& error) {
        std::string type_name = current_exception_type_name();
        report_foreign_exception(type_name, error.what(), declaration_of(entry.desc));
        return CallOutcome::panicked_with_other(std::move(type_name));
    } catch (...) {
        std::string type_name = current_exception_type_name();
        report_foreign_exception(type_name, std::nullopt, declaration_of(entry.desc));
        return CallOutcome::panicked_with_other(std::move(type_name));
    }
}

CompletedTest run_test(std::size_t id, const TestEntry& entry, const TestSettings& settings) {
    auto buffer = std::make_shared<OutputBuffer>();
    Bencher bencher(Bencher::Mode::run_once);
    CallOutcome call;
    std::optional<std::chrono::nanoseconds> exec_time;
    {
        CaptureScope capture(settings.capture, buffer);
        const platform::Instant start = platform::monotonic_now();
        call = call_test_function(entry, bencher);
        if (settings.time_options) exec_time = platform::monotonic_now() - start;
    }
    TestOutcome outcome = settle_outcome(entry.desc, call, exec_time, settings.time_options);
    return {id, entry, std::move(outcome), exec_time, copy_capture(*buffer)};
}

CompletedTest run_benchmark(const QueuedTest& bench, const TestSettings& settings) {
    if (bench.entry.desc.ignore) return ignored_test(bench);
    auto buffer = std::make_shared<OutputBuffer>();
    Bencher bencher(Bencher::Mode::measure);
    CallOutcome call;
    {
        CaptureScope capture(settings.capture, buffer);
        call = call_test_function(bench.entry, bencher);
    }
    TestOutcome outcome{TestOutcome::Kind::failed, {}, {}};
    if (!call.panicked())
        outcome = {TestOutcome::Kind::bench, {}, summarize_bench(bencher.samples(), bencher.bytes)};
    return {bench.id, bench.entry, std::move(outcome), std::nullopt, copy_capture(*buffer)};
}

std::optional<std::size_t> parse_stack_size(std::string_view text) {
    auto bytes = read_unsigned(text, std::numeric_limits<std::size_t>::max());
    if (!bytes) return std::nullopt;
    return static_cast<std::size_t>(*bytes);
}

std::size_t test_stack_size() {
    static const std::size_t size = [] {
        std::optional<std::string> value = platform::env_var(kMinStackVariable);
        std::optional<std::size_t> parsed = value ? parse_stack_size(*value) : std::nullopt;
        return parsed.value_or(kDefaultStackSize);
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
    auto body = [test, settings, results] {
        results->send(run_test(test.id, test.entry, settings));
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
