/*
 * Passes run events on to the formatter while keeping the run log, the tally and the fatal reports
 * in step with them. A completed test goes through a fixed path: fatal epilogues, log line,
 * formatter, tally. An error on the way returns at once and leaves the later steps undone. The
 * fatal reports are published again from the tally after starts and recorded results, until finish
 * withdraws them and hands the final tally to the formatter.
 */
#include "reports/report_driver.hpp"

#include <string>
#include <utility>

#include "execution/failed_checks.hpp"
#include "execution/fatal_report.hpp"
#include "execution/late_failures.hpp"
#include "harness/panic.hpp"

namespace harness {

Result<std::unique_ptr<ReportDriver>> ReportDriver::create(ReportFormatter& formatter,
                                                           const RunOptions& options) {
    auto log = LogFile::open(options.logfile);
    if (!log) return log.error();
    return std::make_unique<ReportDriver>(formatter, options, std::move(*log));
}

ReportDriver::ReportDriver(ReportFormatter& formatter, const RunOptions& options, LogFile log)
    : formatter_(formatter),
      options_(options),
      log_(std::move(log)),
      started_(std::chrono::steady_clock::now()) {
    // Gives the fatal report the same starting point as the suite time, so both measure from one
    // moment.
    set_fatal_report_run_start(started_);
}

void ReportDriver::keep_fatal_report(std::unique_ptr<FatalEpilogue> epilogue) {
    fatal_epilogues_.push_back(std::move(epilogue));
    // Publishes at once, so a fatal end before the first event already finds a report.
    refresh_fatal_report();
}

void ReportDriver::refresh_fatal_report() {
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - started_);
    for (const auto& epilogue : fatal_epilogues_) epilogue->publish(tally_, elapsed);
}

Status ReportDriver::filtered_out(std::size_t count) {
    tally_.filtered_out = count;
    return {};
}

Status ReportDriver::run_started(std::size_t count, std::optional<std::uint64_t> shuffle_seed) {
    tally_.total = count;
    // Passing tests are the common case; their records are made once, not grown by doubling.
    tally_.successes.reserve(count);
    const ReportWriteSection writing;
    // The status is held back until the refresh is done, so a failed write does not leave the
    // fatal report out of date.
    Status started = formatter_.run_start(count, shuffle_seed);
    refresh_fatal_report();
    return started;
}

Status ReportDriver::test_started(const TestEntry& entry) {
    const ReportWriteSection writing;
    Status started = formatter_.test_start(entry);
    for (const auto& epilogue : fatal_epilogues_) epilogue->started(entry);
    refresh_fatal_report();
    return started;
}

Status ReportDriver::timeout(const TestEntry& entry) {
    const ReportWriteSection writing;
    return formatter_.timeout_notice(entry);
}

Status ReportDriver::test_completed(CompletedTest completed) {
    const ReportWriteSection writing;
    // Comes first because the test is moved into the tally below, and because a failed log or
    // report write returns early.
    for (const auto& epilogue : fatal_epilogues_) epilogue->completed(completed);
    if (Status written = log_.write(run_log_line(completed)); !written) return written;
    // Nothing shows a passing test's output unless it is asked for, and the run log never
    // does: it is freed here, before the formatter or the tally sees the test.
    if (completed.outcome.kind == TestOutcome::Kind::ok && !options_.show_output)
        std::string().swap(completed.output);
    // A result that could not be reported is not counted in the tally.
    if (Status reported = formatter_.result(completed); !reported) return reported;
    tally_.record(std::move(completed));
    refresh_fatal_report();
    return {};
}

Result<bool> ReportDriver::finish() {
    const ReportWriteSection writing;
    // Withdrawn before the closing report is written, and nothing below refreshes them again.
    fatal_epilogues_.clear();
    tally_.suite_time = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - started_);
    if (!options_.fail_fast && tally_.current_test_count() != tally_.total) {
        panic("assertion failed: opts.fail_fast || st.current_test_count() == st.total");
    }
    tally_.checks_failed_outside_tests = checks_failed_outside_tests();
    tally_.late_failed_tests = late_failed_tests();
    return formatter_.run_finish(tally_);
}

}  // namespace harness
