/*
 * Checks the driver with a formatter that records its calls instead of writing a report. The tests
 * send events in the order a run would, then look at the recorded calls, the tally handed to
 * run_finish and the log file. Much of this concerns order: log line before formatter, formatter
 * before tally, and an error stopping whatever comes after it.
 */
#include "reports/report_driver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/panic.hpp"
#include "platform/files.hpp"

namespace harness {
namespace {

using namespace std::chrono_literals;
using Kind = TestOutcome::Kind;

// Records each call with what the log file held at that moment.
class RecordingFormatter final : public ReportFormatter {
  public:
    // The log content is captured during the call, which is what shows whether the line was
    // written before or after it.
    struct ResultCall {
        std::string name;
        std::string output;
        std::string log_so_far;
    };

    std::optional<std::filesystem::path> log_path;
    std::vector<std::string> calls;
    std::vector<ResultCall> results;
    // When set, result returns this error, but only after recording the call.
    std::optional<Error> fail_result_with;
    std::optional<RunTally> finished_with;

    Status run_start(std::size_t count, std::optional<std::uint64_t> seed) override {
        calls.push_back("run_start " + std::to_string(count) + " " +
                        (seed ? std::to_string(*seed) : "-"));
        return {};
    }
    Status test_start(const TestEntry& entry) override {
        calls.push_back("test_start " + std::string(entry.desc.name));
        return {};
    }
    Status timeout_notice(const TestEntry& entry) override {
        calls.push_back("timeout " + std::string(entry.desc.name));
        return {};
    }
    Status result(const CompletedTest& completed) override {
        const std::string name(completed.entry.desc.name);
        calls.push_back("result " + name);
        std::string log;
        if (log_path) log = platform::read_text_file(*log_path).value();
        results.push_back({name, completed.output, log});
        if (fail_result_with) return *fail_result_with;
        return {};
    }
    Result<bool> run_finish(const RunTally& tally) override {
        calls.push_back("run_finish");
        // Copied field by field, so a test can only see the fields listed here; a new check on
        // another tally field needs a line of its own.
        finished_with.emplace();
        finished_with->passed = tally.passed;
        finished_with->failed = tally.failed;
        finished_with->ignored = tally.ignored;
        finished_with->measured = tally.measured;
        finished_with->filtered_out = tally.filtered_out;
        finished_with->total = tally.total;
        finished_with->metrics = tally.metrics;
        finished_with->suite_time = tally.suite_time;
        finished_with->successes = tally.successes;
        finished_with->failures = tally.failures;
        finished_with->failure_notes = tally.failure_notes;
        finished_with->ignores = tally.ignores;
        finished_with->time_failures = tally.time_failures;
        return tally.failed == 0;
    }
};

CompletedTest completed(std::string_view name, Kind kind, std::string output = {},
                        std::string message = {}) {
    CompletedTest test;
    test.entry.desc.name = name;
    test.outcome.kind = kind;
    test.outcome.message = std::move(message);
    test.output = std::move(output);
    return test;
}

std::vector<std::string> names_of(const std::vector<ReportedTest>& tests) {
    std::vector<std::string> names;
    for (const auto& test : tests) names.emplace_back(test.entry.desc.name);
    return names;
}

// The driver refers to formatter_ and options_ without copying them, and both outlive the drivers
// that tests hold as locals. The log file is opened on creation, so options_.logfile has to be set
// before driver() is called.
class ReportDriverTest : public testing::Test {
  protected:
    std::unique_ptr<ReportDriver> driver() {
        auto created = ReportDriver::create(formatter_, options_);
        EXPECT_TRUE(created.ok());
        return std::move(*created);
    }

    RecordingFormatter formatter_;
    RunOptions options_;
};

TEST_F(ReportDriverTest, EventsBecomeFormatterCallsAndTallyUpdates) {
    // Without this the driver would free the passing test's output, and "said ok" would not reach
    // the tally.
    options_.show_output = true;
    auto run = driver();
    ASSERT_TRUE(run->filtered_out(4));
    // The count has to equal the number of tests completed below, or finish panics.
    ASSERT_TRUE(run->run_started(6, 99));
    CompletedTest bench = completed("bench", Kind::bench);
    bench.outcome.bench.median = 12.5;
    bench.outcome.bench.deviation = 3;
    std::vector<CompletedTest> tests;
    tests.push_back(completed("ok", Kind::ok, "said ok"));
    tests.push_back(completed("failed", Kind::failed, "panic\n"));
    tests.push_back(completed("noted", Kind::failed_with_message, "out\n", "why"));
    tests.push_back(completed("ignored", Kind::ignored));
    tests.push_back(std::move(bench));
    tests.push_back(completed("slow", Kind::time_limit_exceeded, "late"));
    for (CompletedTest& test : tests) {
        ASSERT_TRUE(run->test_started(test.entry));
        ASSERT_TRUE(run->timeout(test.entry));
        ASSERT_TRUE(run->test_completed(std::move(test)));
    }
    auto success = run->finish();
    ASSERT_TRUE(success.ok());
    EXPECT_FALSE(*success);

    EXPECT_EQ(formatter_.calls.front(), "run_start 6 99");
    // Each test adds three calls, so indices 1 to 3 belong to the first one.
    EXPECT_EQ(formatter_.calls[1], "test_start ok");
    EXPECT_EQ(formatter_.calls[2], "timeout ok");
    EXPECT_EQ(formatter_.calls[3], "result ok");
    EXPECT_EQ(formatter_.calls.back(), "run_finish");

    // Each result is reported as it came, without the note the tally adds.
    ASSERT_EQ(formatter_.results.size(), 6u);
    EXPECT_EQ(formatter_.results[2].output, "out\n");

    const RunTally& tally = *formatter_.finished_with;
    EXPECT_EQ(tally.total, 6u);
    EXPECT_EQ(tally.filtered_out, 4u);
    EXPECT_EQ(tally.passed, 1u);
    // The three are "failed", "noted" and "slow": a test over its time limit counts as failed but
    // is listed apart from the other failures.
    EXPECT_EQ(tally.failed, 3u);
    EXPECT_EQ(tally.ignored, 1u);
    EXPECT_EQ(tally.measured, 1u);
    EXPECT_TRUE(tally.suite_time.has_value());
    EXPECT_EQ(names_of(tally.successes), std::vector<std::string>{"ok"});
    EXPECT_EQ(names_of(tally.failures), (std::vector<std::string>{"failed", "noted"}));
    EXPECT_EQ(names_of(tally.ignores), std::vector<std::string>{"ignored"});
    EXPECT_EQ(names_of(tally.time_failures), std::vector<std::string>{"slow"});
    EXPECT_EQ(tally.successes[0].output, "said ok");
    EXPECT_EQ(tally.failures[0].output, "panic\n");
    // The note is stored beside the output at the same index and not appended to it.
    EXPECT_EQ(tally.failures[1].output + tally.failure_notes.at(1).text, "out\nnote: why");
    EXPECT_EQ(tally.time_failures[0].output, "late");
    // A benchmark leaves its median and deviation under its name.
    EXPECT_EQ(tally.metrics,
              (std::map<std::string, std::pair<double, double>>{{"bench", {12.5, 3.0}}}));
}

TEST_F(ReportDriverTest, PassingRunReportsSuccess) {
    auto run = driver();
    ASSERT_TRUE(run->run_started(1, std::nullopt));
    ASSERT_TRUE(run->test_completed(completed("a", Kind::ok)));
    auto success = run->finish();
    ASSERT_TRUE(success.ok());
    EXPECT_TRUE(*success);
    EXPECT_EQ(formatter_.calls.front(), "run_start 1 -");
}

// One result for a count of two makes finish panic before run_finish is called, so no tally is
// recorded. A fail-fast run may stop early, so there the same shortfall is accepted.
TEST_F(ReportDriverTest, MissingResultsBreakTheInvariantUnlessFailFast) {
    {
        auto run = driver();
        ASSERT_TRUE(run->run_started(2, std::nullopt));
        ASSERT_TRUE(run->test_completed(completed("a", Kind::ok)));
        try {
            (void)run->finish();
            ADD_FAILURE() << "finish returned";
        } catch (const PanicUnwind& unwind) {
            EXPECT_EQ(unwind.message(),
                      "assertion failed: opts.fail_fast || st.current_test_count() == st.total");
        }
        EXPECT_FALSE(formatter_.finished_with.has_value());
    }
    options_.fail_fast = true;
    auto run = driver();
    ASSERT_TRUE(run->run_started(2, std::nullopt));
    ASSERT_TRUE(run->test_completed(completed("a", Kind::failed)));
    auto success = run->finish();
    ASSERT_TRUE(success.ok());
    EXPECT_FALSE(*success);
}

TEST_F(ReportDriverTest, FormatterErrorIsReturnedAtOnceAndNotCounted) {
    options_.fail_fast = true;  // the run ends early, as it does after an error
    auto run = driver();
    ASSERT_TRUE(run->run_started(1, std::nullopt));
    // The result is recorded and then refused, so the tally keeps passed at 0. That leaves 0
    // results for a count of 1, which finish accepts only because of fail_fast.
    formatter_.fail_result_with = Error::simple(ErrorKind::BrokenPipe);
    const Status status = run->test_completed(completed("a", Kind::ok));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().kind(), ErrorKind::BrokenPipe);
    ASSERT_TRUE(run->finish().ok());
    EXPECT_EQ(formatter_.finished_with->passed, 0u);
    EXPECT_TRUE(formatter_.finished_with->successes.empty());
}

class ReportDriverLogTest : public ReportDriverTest {
  protected:
    void SetUp() override {
        auto dir = platform::TempDir::create("report_driver_test");
        ASSERT_TRUE(dir.ok());
        // An optional because the directory does not exist until SetUp has created it.
        dir_.emplace(std::move(*dir));
        log_path_ = dir_->path() / "run.log";
    }

    std::string log() { return platform::read_text_file(log_path_).value(); }

    std::optional<platform::TempDir> dir_;
    std::filesystem::path log_path_;
};

TEST_F(ReportDriverLogTest, WritesEachLogLineBeforeTheFormatterReportsIt) {
    options_.logfile = log_path_;
    formatter_.log_path = log_path_;
    auto run = driver();
    ASSERT_TRUE(run->run_started(2, std::nullopt));
    CompletedTest timed = completed("a", Kind::ok);
    timed.exec_time = 12ms;
    ASSERT_TRUE(run->test_completed(std::move(timed)));
    // The line break inside the message is written as it is, so this one record takes two lines of
    // the log, with the test's name after the message. Without an execution time there is no time
    // at the end.
    ASSERT_TRUE(run->test_completed(completed("b", Kind::failed_with_message, "", "one\ntwo")));
    ASSERT_TRUE(run->finish().ok());
    EXPECT_EQ(formatter_.results[0].log_so_far, "ok a <0.012s>\n");
    EXPECT_EQ(formatter_.results[1].log_so_far, "ok a <0.012s>\nfailed: one\ntwo b\n");
    EXPECT_EQ(log(), "ok a <0.012s>\nfailed: one\ntwo b\n");
}

TEST_F(ReportDriverLogTest, EmptiesAnExistingLogEvenWhenNothingRuns) {
    ASSERT_TRUE(platform::write_file(log_path_, "old content\n"));
    options_.logfile = log_path_;
    auto run = driver();
    // Creating the driver is what empties the file, before any event arrives.
    EXPECT_EQ(log(), "");
    ASSERT_TRUE(run->run_started(0, std::nullopt));
    ASSERT_TRUE(run->finish().ok());
    EXPECT_EQ(log(), "");
}

TEST_F(ReportDriverLogTest, NoLogFileIsCreatedWithoutTheOption) {
    auto run = driver();
    ASSERT_TRUE(run->run_started(1, std::nullopt));
    ASSERT_TRUE(run->test_completed(completed("a", Kind::ok)));
    ASSERT_TRUE(run->finish().ok());
    EXPECT_FALSE(std::filesystem::exists(log_path_));
}

TEST_F(ReportDriverLogTest, LogThatCannotBeCreatedStopsTheRunBeforeItStarts) {
    // Two ways for the open to fail: the path is a directory, or its parent does not exist. Either
    // way create returns the error and the formatter is never called.
    options_.logfile = dir_->path();  // a directory
    auto created = ReportDriver::create(formatter_, options_);
    EXPECT_FALSE(created.ok());
    options_.logfile = dir_->path() / "missing" / "run.log";
    EXPECT_FALSE(ReportDriver::create(formatter_, options_).ok());
    EXPECT_TRUE(formatter_.calls.empty());
}

TEST_F(ReportDriverTest, FailedLogWriteIsReturnedBeforeTheFormatterHearsOfTheResult) {
    // Writes to /dev/full fail with "no space left on device".
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    options_.logfile = "/dev/full";
    auto run = driver();
    ASSERT_TRUE(run->run_started(1, std::nullopt));
    // The error has to surface in this call, so the log line cannot be left in a buffer to fail
    // later. finish is not called, since no result was counted.
    const Status status = run->test_completed(completed("a", Kind::ok));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().kind(), ErrorKind::StorageFull);
    EXPECT_TRUE(formatter_.results.empty());
}

TEST_F(ReportDriverTest, PassingOutputIsDroppedUnlessShownAndFailingOutputIsKept) {
    for (const bool show_output : {false, true}) {
        // Replaced before the next driver is made, so each round starts with empty records; the
        // driver of the previous round is already gone.
        formatter_ = RecordingFormatter{};
        options_.show_output = show_output;
        auto run = driver();
        ASSERT_TRUE(run->run_started(2, std::nullopt));
        ASSERT_TRUE(run->test_completed(completed("ok", Kind::ok, "said ok")));
        ASSERT_TRUE(run->test_completed(completed("bad", Kind::failed, "said bad")));
        ASSERT_TRUE(run->finish().ok());
        const std::string shown = show_output ? "said ok" : "";
        ASSERT_EQ(formatter_.results.size(), 2u);
        // The formatter and the tally must agree, because the output is freed before either of
        // them sees the test. Failing output is kept in both rounds.
        EXPECT_EQ(formatter_.results[0].output, shown);
        EXPECT_EQ(formatter_.results[1].output, "said bad");
        EXPECT_EQ(formatter_.finished_with->successes.at(0).output, shown);
        EXPECT_EQ(formatter_.finished_with->failures.at(0).output, "said bad");
    }
}

}  // namespace
}  // namespace harness
