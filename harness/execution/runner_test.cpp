/*
 * Runs small hand-made suites through run_tests() and checks the event order, outcomes and
 * captured output that reach the sink. A test fills the fixture's descriptors and options, runs
 * them, and reads the recording sink afterwards. Bodies run on other threads and are plain
 * functions, so they talk to the tests through globals, and SetUp() resets the gates and the call
 * count. Where two threads must meet in a fixed order, a gate holds a body until another body or a
 * sink hook opens it. The slow-test cases replace the runner's clock instead of waiting.
 */
#include "execution/runner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "execution/runner_test_support.hpp"
#include "execution/runner_timing.hpp"
#include "harness/bencher.hpp"
#include "harness/panic.hpp"
#include "harness/thread.hpp"
#include "platform/clock.hpp"
#include "platform/thread.hpp"

namespace harness {
namespace {

using std::chrono::hours;
using namespace runner_test;

// Test bodies are plain functions, so what they share with the tests lives here. Gates are
// never destroyed: a thread abandoned by fail-fast may still use one after its test ended.
Gate& gate_a() {
    static Gate* gate = new Gate;
    return *gate;
}
Gate& gate_b() {
    static Gate* gate = new Gate;
    return *gate;
}
std::atomic<int> g_calls{0};
std::mutex g_thread_name_mutex;
std::string g_thread_name;

TestResult passes() {
    return std::nullopt;
}
TestResult panics() {
    panic("it broke");
}
TestResult counts_call() {
    ++g_calls;
    return std::nullopt;
}
// Fails by value: no panic happens, so no report is printed, but the text still serves as the
// panic text for should_panic.
TestResult returns_failure_text() {
    return std::string("returned failure");
}
TestResult throws_runtime_error() {
    throw std::runtime_error("not a panic");
}
TestResult throws_int() {
    throw 42;
}
TestResult records_thread_name() {
    std::lock_guard<std::mutex> hold(g_thread_name_mutex);
    g_thread_name = std::string(platform::current_thread_name().value_or("<none>"));
    return std::nullopt;
}
TestResult prints_everywhere() {
    std::cout << "to cout " << 1 << "\n";
    std::cerr << "to cerr\n";
    std::clog << "to clog\n";
    Thread child = spawn([] { std::cout << "from a spawned thread\n"; });
    if (child.join()) panic("the spawned thread panicked");
    return std::nullopt;
}
// join() gives a true value when the child panicked. The body panics only if that is missing, so
// an ok outcome proves that the parent saw the panic.
TestResult spawned_thread_panics() {
    Thread child = spawn([] { panic("child broke"); });
    if (!child.join()) panic("the child's panic was not seen");
    return std::nullopt;
}
// Holds its slot until the gate opens. A wait() that returns false becomes a panic, so a gate that
// was not opened shows up as a failed test.
TestResult waits_for_gate_a() {
    if (!gate_a().wait()) panic("gate a never opened");
    return std::nullopt;
}
TestResult opens_gate_b_then_waits_for_gate_a() {
    gate_b().open();
    if (!gate_a().wait()) panic("gate a never opened");
    return std::nullopt;
}
// Fails only after the other test's body has begun, which guarantees that fail-fast finds a
// running test to abandon.
TestResult fails_once_gate_b_opens() {
    if (!gate_b().wait()) panic("gate b never opened");
    panic("failing on purpose");
}

class RunnerTest : public testing::Test {
  protected:
    // The globals outlive each fixture. A gate left open by an earlier test would let a waiting
    // body run straight through, and a stale count would break the checks on g_calls.
    void SetUp() override {
        gate_a().reset();
        gate_b().reset();
        g_calls = 0;
    }

    Status run(std::size_t threads, const RunnerTiming& timing = RunnerTiming{}) {
        return run_tests(options, prepare_selected_run(suite.list(), options), threads, sink,
                         timing);
    }

    RunOptions options;
    Suite suite;
    RecordingSink sink;
};

TEST_F(RunnerTest, SerialRunReportsEachTestBetweenItsStartAndTheNext) {
    suite.descriptors = {plain("a_passes", passes), plain("b_panics", panics),
                         plain("c_ignored", counts_call)};
    suite.descriptors[2].ignore = true;
    ASSERT_TRUE(run(1).ok());
    EXPECT_EQ(sink.lines,
              (std::vector<std::string>{"filtered out 0", "run started 3", "started a_passes",
                                        "completed a_passes ok", "started b_panics",
                                        "completed b_panics failed", "started c_ignored",
                                        "completed c_ignored ignored"}));
    EXPECT_EQ(sink.result("a_passes").id, 0u);
    EXPECT_EQ(sink.result("b_panics").id, 1u);
    EXPECT_EQ(sink.result("c_ignored").id, 2u);
    EXPECT_EQ(g_calls, 0) << "an ignored test must not run";
    EXPECT_EQ(sink.result("c_ignored").output, "");
}

TEST_F(RunnerTest, FilteredOutCountsTheTestsSelectionDropped) {
    suite.descriptors = {plain("keep_me", passes), plain("drop_me", passes)};
    options.filters = {"keep"};
    ASSERT_TRUE(run(1).ok());
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"filtered out 1", "run started 1",
                                                    "started keep_me", "completed keep_me ok"}));
}

TEST_F(RunnerTest, PanicReportLandsInTheCapturedOutputOfTheNamedThread) {
    suite.descriptors = {plain("panicking_test", panics)};
    ASSERT_TRUE(run(1).ok());
    const std::string& output = sink.result("panicking_test").output;
    EXPECT_NE(output.find("thread 'panicking_test' ("), std::string::npos) << output;
    EXPECT_NE(output.find("it broke\n"), std::string::npos) << output;
}

TEST_F(RunnerTest, TestThreadIsNamedExactlyAfterTheTest) {
    // At 20 characters the name is longer than the 15 that Linux keeps for a thread, so a name cut
    // to that length would fail the comparison.
    suite.descriptors = {plain("module::named_thread", records_thread_name)};
    ASSERT_TRUE(run(1).ok());
    std::lock_guard<std::mutex> hold(g_thread_name_mutex);
    EXPECT_EQ(g_thread_name, "module::named_thread");
}

TEST_F(RunnerTest, CapturesStandardStreamsAndSpawnedThreadsInPrintOrder) {
    suite.descriptors = {plain("printer", prints_everywhere)};
    ASSERT_TRUE(run(1).ok());
    EXPECT_EQ(sink.result("printer").outcome.kind, Kind::ok);
    EXPECT_EQ(sink.result("printer").output,
              "to cout 1\nto cerr\nto clog\nfrom a spawned thread\n");
}

TEST_F(RunnerTest, SpawnedThreadsPanicIsInTheTestsOutputWithoutFailingIt) {
    suite.descriptors = {plain("parent", spawned_thread_panics)};
    ASSERT_TRUE(run(1).ok());
    const CompletedTest& done = sink.result("parent");
    EXPECT_EQ(done.outcome.kind, Kind::ok);
    EXPECT_NE(done.output.find("thread '<unnamed>' ("), std::string::npos) << done.output;
    EXPECT_NE(done.output.find("child broke\n"), std::string::npos) << done.output;
}

TEST_F(RunnerTest, NoCaptureLeavesTheOutputEmpty) {
    suite.descriptors = {plain("printer", prints_everywhere)};
    options.no_capture = true;
    ASSERT_TRUE(run(1).ok());
    EXPECT_EQ(sink.result("printer").outcome.kind, Kind::ok);
    EXPECT_EQ(sink.result("printer").output, "");
}

TEST_F(RunnerTest, RunTestsFalseReportsEveryTestIgnoredWithoutCallingIt) {
    suite.descriptors = {plain("first", counts_call), plain("second", counts_call)};
    // The runner still starts each test, but as ignored, so both events arrive while the bodies
    // are not called and no time is reported.
    options.run_tests = false;
    ASSERT_TRUE(run(2).ok());
    EXPECT_EQ(g_calls, 0);
    ASSERT_EQ(sink.results.size(), 2u);
    for (const CompletedTest& done : sink.results) {
        EXPECT_EQ(done.outcome.kind, Kind::ignored);
        EXPECT_FALSE(done.exec_time.has_value());
    }
    EXPECT_EQ(sink.lines[2], "started first");
}

TEST_F(RunnerTest, ReturnedFailureTextCountsAsATextPanicWithoutAReport) {
    suite.descriptors = {plain("returns_failure", returns_failure_text),
                         plain("returns_failure_expected", returns_failure_text),
                         plain("returns_failure_other_text", returns_failure_text)};
    // "failure" occurs in "returned failure", so the expectation is met and the test is ok;
    // "missing" does not, so the message quotes both texts.
    suite.descriptors[1].should_panic = should_panic("failure");
    suite.descriptors[2].should_panic = should_panic("missing");
    ASSERT_TRUE(run(1).ok());
    EXPECT_EQ(sink.result("returns_failure").outcome.kind, Kind::failed);
    EXPECT_EQ(sink.result("returns_failure").output, "");
    EXPECT_EQ(sink.result("returns_failure_expected").outcome.kind, Kind::ok);
    EXPECT_EQ(sink.result("returns_failure_other_text").outcome.message,
              "panic did not contain expected string\n"
              "      panic message: \"returned failure\"\n"
              " expected substring: \"missing\"");
}

TEST_F(RunnerTest, ThrownStdExceptionIsAPanicWithItsWhatText) {
    suite.descriptors = {plain("throws", throws_runtime_error),
                         plain("throws_expected", throws_runtime_error),
                         plain("throws_other_text", throws_runtime_error)};
    // should_panic is compared with the what() text: "not a panic" matches and "disk full" does
    // not. The quoted message leaves out the exception type that the report prints.
    suite.descriptors[1].should_panic = should_panic("not a panic");
    suite.descriptors[2].should_panic = should_panic("disk full");
    ASSERT_TRUE(run(1).ok());
    EXPECT_EQ(sink.result("throws").outcome.kind, Kind::failed);
    const std::string& output = sink.result("throws").output;
    EXPECT_NE(output.find("thread 'throws' ("), std::string::npos) << output;
    // A standard exception does not say where it was thrown, so the report gives the place where
    // the test was declared.
    EXPECT_NE(output.find(") panicked at tests/sample.cpp:7:1:\n"
                          "test threw an exception of type `std::runtime_error`: not a panic\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(sink.result("throws_expected").outcome.kind, Kind::ok);
    EXPECT_EQ(sink.result("throws_other_text").outcome.message,
              "panic did not contain expected string\n"
              "      panic message: \"not a panic\"\n"
              " expected substring: \"disk full\"");
}

TEST_F(RunnerTest, OtherThrownObjectIsANonTextPayloadNamedByItsType) {
    suite.descriptors = {plain("throws", throws_int), plain("throws_expected", throws_int)};
    // An int has no text to search, so a should_panic with a substring cannot be met, whatever the
    // value; the message names the type instead.
    suite.descriptors[1].should_panic = should_panic("not a panic");
    ASSERT_TRUE(run(1).ok());
    EXPECT_EQ(sink.result("throws").outcome.kind, Kind::failed);
    const std::string& output = sink.result("throws").output;
    EXPECT_NE(output.find(") panicked at tests/sample.cpp:7:1:\n"
                          "test threw an exception of type `int`\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(sink.result("throws_expected").outcome.message,
              "expected panic with string value,\n"
              " found non-string value: `int`\n"
              "     expected substring: \"not a panic\"");
}

TEST_F(RunnerTest, DidNotPanicNamesTheDeclaration) {
    suite.descriptors = {plain("returns_normally", passes)};
    suite.descriptors[0].should_panic = should_panic();
    ASSERT_TRUE(run(1).ok());
    EXPECT_EQ(sink.result("returns_normally").outcome.message,
              "test did not panic as expected at tests/sample.cpp:7:1");
}

TEST_F(RunnerTest, ExecutionTimeIsMeasuredOnlyWithTimeOptions) {
    suite.descriptors = {plain("timed", passes)};
    ASSERT_TRUE(run(1).ok());
    EXPECT_FALSE(sink.results.at(0).exec_time.has_value());

    RecordingSink timed_sink;
    options.time_options = TimeOptions{};
    ASSERT_TRUE(
        run_tests(options, prepare_selected_run(suite.list(), options), 1, timed_sink).ok());
    ASSERT_TRUE(timed_sink.results.at(0).exec_time.has_value());
    EXPECT_GE(timed_sink.results.at(0).exec_time->count(), 0);
    // The run time is always measured; the reported time is the same measurement.
    EXPECT_EQ(*timed_sink.results.at(0).exec_time, timed_sink.results.at(0).run_time);
}

TEST_F(RunnerTest, APanicsMessageIsKeptWithTheResult) {
    suite.descriptors = {plain("broken", panics), plain("fine", passes),
                         plain("throws", throws_runtime_error), plain("throws_int", throws_int)};
    ASSERT_TRUE(run(1).ok());
    EXPECT_EQ(sink.result("broken").panic_message, "it broke");
    EXPECT_EQ(sink.result("fine").panic_message, "");
    EXPECT_EQ(sink.result("throws_int").panic_message, "");
    EXPECT_EQ(sink.result("throws").panic_message, "not a panic");
}

TEST_F(RunnerTest, ParallelRunReportsInFinishingOrder) {
    suite.descriptors = {plain("finishes_last", waits_for_gate_a), plain("finishes_first", passes)};
    // The first test stays blocked until the second has been reported, so the two must run at once
    // and complete in the opposite of their start order.
    sink.on_completed = [](const CompletedTest& done) {
        if (done.entry.desc.name == "finishes_first") gate_a().open();
    };
    ASSERT_TRUE(run(2).ok());
    EXPECT_EQ(sink.lines,
              (std::vector<std::string>{"filtered out 0", "run started 2", "started finishes_last",
                                        "started finishes_first", "completed finishes_first ok",
                                        "completed finishes_last ok"}));
    EXPECT_EQ(sink.result("finishes_last").id, 0u);
    EXPECT_EQ(sink.result("finishes_first").id, 1u);
}

// "one" holds a slot until "three" has been reported. That leaves a single slot for the other two,
// so "three" can start only after "two" is done; a limit of 3 would put its start before the first
// completion.
TEST_F(RunnerTest, ParallelRunStartsNoMoreThanTheThreadCount) {
    suite.descriptors = {plain("one", waits_for_gate_a), plain("two", passes),
                         plain("three", passes)};
    sink.on_completed = [](const CompletedTest& done) {
        if (done.entry.desc.name == "three") gate_a().open();
    };
    ASSERT_TRUE(run(2).ok());
    EXPECT_EQ(sink.lines,
              (std::vector<std::string>{"filtered out 0", "run started 3", "started one",
                                        "started two", "completed two ok", "started three",
                                        "completed three ok", "completed one ok"}))
        << "three may only start once two has been reported; one is held until three is";
}

// The runner looks at its stop flag after reporting a result, so the failure itself is still
// reported while the next test gets no start event.
TEST_F(RunnerTest, SerialFailFastStopsRightAfterTheFailure) {
    suite.descriptors = {plain("a_fails", panics), plain("b_never_runs", counts_call)};
    options.fail_fast = true;
    ASSERT_TRUE(run(1).ok());
    EXPECT_EQ(sink.lines,
              (std::vector<std::string>{"filtered out 0", "run started 2", "started a_fails",
                                        "completed a_fails failed"}));
    EXPECT_EQ(g_calls, 0);
}

// Gate b makes the failure wait until the second body runs, and gate a keeps that body unfinished
// while the run stops. The run returns without joining its thread, and no completion for it
// reaches the sink.
TEST_F(RunnerTest, ParallelFailFastAbandonsTheRunningTest) {
    suite.descriptors = {plain("a_fails", fails_once_gate_b_opens),
                         plain("b_still_running", opens_gate_b_then_waits_for_gate_a)};
    options.fail_fast = true;
    const Status ran = run(2);
    // Only now may the abandoned test finish; its late result must be harmless.
    gate_a().open();
    // Checked after opening the gate: ASSERT_TRUE leaves the test at once on failure, and the
    // abandoned thread would then go on waiting.
    ASSERT_TRUE(ran.ok());
    EXPECT_EQ(sink.lines,
              (std::vector<std::string>{"filtered out 0", "run started 2", "started a_fails",
                                        "started b_still_running", "completed a_fails failed"}));
}

TEST_F(RunnerTest, ErrorOfTheSinkEndsTheRunAtOnce) {
    suite.descriptors = {plain("first", counts_call), plain("second", counts_call)};
    // The error comes back from test_started(), before the runner makes a thread, so the start
    // line is recorded but the body is not called.
    sink.fail_on_start = true;
    const Status ran = run(1);
    ASSERT_FALSE(ran.ok());
    EXPECT_EQ(ran.error().kind(), ErrorKind::BrokenPipe);
    EXPECT_EQ(sink.lines.back(), "started first");
    EXPECT_EQ(g_calls, 0);
}

// A clock that the test moves forward; it keeps pace with the real one in between, so the
// runner's bounded waits stay meaningful.
class SteppedClock {
  public:
    platform::Instant now() const { return platform::monotonic_now() + offset(); }
    void advance(std::chrono::nanoseconds by) { offset_ns_ += by.count(); }
    // One hour is far beyond the real length of these tests, so a deadline passes only when
    // something calls advance(). The lambda holds this, so the clock must outlive the run.
    RunnerTiming timing() {
        return {.slow_test_interval = hours(1), .now = [this] { return now(); }};
    }

  private:
    std::chrono::nanoseconds offset() const { return std::chrono::nanoseconds(offset_ns_.load()); }
    // Atomic because a test body can advance the clock from its own thread while the runner reads
    // it.
    std::atomic<std::int64_t> offset_ns_{0};
};

// Lets a plain function reach the clock of the current test. Set before the run and cleared after
// it, since that clock is a local variable.
SteppedClock* g_clock = nullptr;

TestResult advances_clock_past_deadline() {
    g_clock->advance(hours(2));
    return std::nullopt;
}
// Both deadlines lie one hour ahead. The runner takes the quick result, drops that test's deadline
// and then reports it, and the hook moves the clock by two hours. On the next wait the remaining
// deadline is about an hour in the past, so the runner takes it off the queue and announces
// runs_long; with the deadline gone, it cannot be announced twice.
TEST_F(RunnerTest, SlowTestIsAnnouncedOnceAndAFinishedOneNever) {
    SteppedClock clock;
    suite.descriptors = {plain("finishes_in_time", passes), plain("runs_long", waits_for_gate_a)};
    // Time passes both deadlines only after the quick test has been reported.
    sink.on_completed = [&](const CompletedTest& done) {
        if (done.entry.desc.name == "finishes_in_time") clock.advance(hours(2));
    };
    sink.on_timeout = [](const TestEntry&) { gate_a().open(); };
    ASSERT_TRUE(run(2, clock.timing()).ok());
    EXPECT_EQ(sink.lines, (std::vector<std::string>{
                              "filtered out 0", "run started 2", "started finishes_in_time",
                              "started runs_long", "completed finishes_in_time ok",
                              "timeout runs_long", "completed runs_long ok"}));
}

TEST_F(RunnerTest, TestThatEndsBeforeItsDeadlineIsNotAnnounced) {
    SteppedClock clock;
    suite.descriptors = {plain("quick_one", passes), plain("quick_two", passes)};
    ASSERT_TRUE(run(2, clock.timing()).ok());
    for (const std::string& line : sink.lines) EXPECT_EQ(line.find("timeout"), std::string::npos);
}

// The body moves the clock two hours on, past the one-hour interval, while it is running. The
// serial path sets no deadlines and waits for the result without limit, so no timeout line can
// appear.
TEST_F(RunnerTest, SerialRunNeverAnnouncesSlowTests) {
    SteppedClock clock;
    g_clock = &clock;
    suite.descriptors = {plain("outlives_deadline", advances_clock_past_deadline)};
    ASSERT_TRUE(run(1, clock.timing()).ok());
    g_clock = nullptr;
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"filtered out 0", "run started 1",
                                                    "started outlives_deadline",
                                                    "completed outlives_deadline ok"}));
}

TestResult measured_bench(Bencher& bencher) {
    std::cout << "bench output\n";
    bencher.bytes = 1000;
    bencher.iter([] {
        std::uint64_t sum = 0;
        for (std::uint64_t i = 0; i < 100; ++i) sum += i * i;
        return sum;
    });
    return std::nullopt;
}
TestResult panicking_bench(Bencher&) {
    panic("bench broke");
}
TestResult counting_bench(Bencher& bencher) {
    bencher.iter([] { ++g_calls; });
    return std::nullopt;
}

// Tests go first and benchmarks after them, so b_test precedes a_bench although it was declared
// later. With run_tests off it is reported as ignored, while the benchmarks still run, and the
// panic of the last one is reported as a failure.
TEST_F(RunnerTest, BenchModeMeasuresBenchmarksAfterTheTests) {
    suite.descriptors = {bench("a_bench", measured_bench), plain("b_test", counts_call),
                         bench("c_bench_panics", panicking_bench)};
    options.run_benchmarks = true;
    options.run_tests = false;
    ASSERT_TRUE(run(2).ok());
    EXPECT_EQ(sink.lines,
              (std::vector<std::string>{"filtered out 0", "run started 3", "started b_test",
                                        "completed b_test ignored", "started a_bench",
                                        "completed a_bench bench", "started c_bench_panics",
                                        "completed c_bench_panics failed"}));
    const CompletedTest& measured = sink.result("a_bench");
    // Ids keep the declared order, not the order of running: a_bench runs second but is number 0.
    EXPECT_EQ(measured.id, 0u);
    EXPECT_FALSE(measured.exec_time.has_value());
    EXPECT_EQ(measured.output, "bench output\n");
    const BenchSamples& samples = measured.outcome.bench;
    ASSERT_EQ(samples.ns_per_iter.size(), 50u);
    const auto [low, high] =
        std::minmax_element(samples.ns_per_iter.begin(), samples.ns_per_iter.end());
    EXPECT_GE(samples.median, *low);
    EXPECT_LE(samples.median, *high);
    // The deviation is the full spread between the slowest and the fastest sample, not a standard
    // deviation.
    EXPECT_DOUBLE_EQ(samples.deviation, *high - *low);
    // Bytes per nanosecond times 1000 is megabytes per second: 1000 bytes in a median of 500 ns
    // gives 1000 * 1000 / 500 = 2000. The lower bound of 1.0 keeps a median of zero from becoming
    // the divisor.
    EXPECT_EQ(samples.mb_per_second,
              static_cast<std::uint64_t>(1000.0 * 1000.0 / std::max(samples.median, 1.0)));
    EXPECT_NE(sink.result("c_bench_panics").output.find("bench broke"), std::string::npos);
}

// Without run_benchmarks the benchmark goes through the test path, where iter() calls its closure
// a single time, so the count is 1 and the outcome is ok instead of bench.
TEST_F(RunnerTest, BenchmarkRunAsATestCallsItsBodyOnce) {
    suite.descriptors = {bench("bench_as_test", counting_bench)};
    ASSERT_TRUE(run(1).ok());
    EXPECT_EQ(sink.result("bench_as_test").outcome.kind, Kind::ok);
    EXPECT_EQ(g_calls, 1);
}

}  // namespace
}  // namespace harness
