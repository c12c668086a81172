#include "reports/report_driver.hpp"

#include <string>
#include <utility>

#include "harness/panic.hpp"
#include "reports/run_log.hpp"

namespace harness {

Result<std::unique_ptr<ReportDriver>> ReportDriver::create(ReportFormatter& formatter,
                                                           const RunOptions& options) {
    RunTally tally;
    tally.show_output = options.show_output;
    if (options.logfile) {
        auto file = platform::OutputFile::create_or_truncate(*options.logfile);
        if (!file) return file.error();
        tally.log_file = std::move(*file);
    }
    return std::make_unique<ReportDriver>(formatter, options, std::move(tally));
}

ReportDriver::ReportDriver(ReportFormatter& formatter, const RunOptions& options, RunTally tally)
    : formatter_(formatter),
      options_(options),
      tally_(std::move(tally)),
      started_(std::chrono::steady_clock::now()) {}

Status ReportDriver::filtered_out(std::size_t count) {
    tally_.filtered_out = count;
    return {};
}

Status ReportDriver::run_started(std::size_t count, std::optional<std::uint64_t> shuffle_seed) {
    tally_.total = count;
    // Records are made once, not grown by doubling, and never move (see run_tally.hpp).
    tally_.successes.reserve(count);
    tally_.failures.reserve(count);
    return formatter_.run_start(count, shuffle_seed);
}

Status ReportDriver::test_started(const TestEntry& entry) {
    return formatter_.test_start(entry);
}

Status ReportDriver::timeout(const TestEntry& entry) {
    return formatter_.timeout_notice(entry);
}

Status ReportDriver::test_completed(CompletedTest completed) {
    if (tally_.log_file) {
        if (auto written = tally_.log_file->write_all(run_log_line(completed)); !written) {
            return written;
        }
    }
    // Nothing shows a passing test's output unless it is asked for, and the run log never
    // does: it is freed here, before the formatter or the tally sees the test.
    if (completed.outcome.kind == TestOutcome::Kind::ok && !tally_.show_output)
        std::string().swap(completed.output);
    // The output is stored once, where it stays until the run ends, and the formatter sees
    // that stored text: a formatter that writes at the end keeps a view, not a copy.
    std::vector<ReportedTest>* list = list_for(completed.outcome.kind);
    if (list == nullptr) {
        if (auto reported = report(completed.entry, completed, completed.output); !reported)
            return reported;
        tally_.metrics[std::string(completed.entry.desc.name)] = {
            completed.outcome.bench.median, completed.outcome.bench.deviation};
        ++tally_.measured;
        return {};
    }
    list->push_back(ReportedTest{std::move(completed.entry), std::move(completed.output)});
    ReportedTest& stored = list->back();
    if (auto reported = report(stored.entry, completed, stored.output); !reported) {
        list->pop_back();
        return reported;
    }
    switch (completed.outcome.kind) {
        case TestOutcome::Kind::ok:
            ++tally_.passed;
            break;
        case TestOutcome::Kind::ignored:
            ++tally_.ignored;
            break;
        case TestOutcome::Kind::failed:
        case TestOutcome::Kind::failed_with_message:
            tally_.failure_notes.push_back(completed.outcome.kind == TestOutcome::Kind::failed
                                               ? std::string()
                                               : "note: " + completed.outcome.message);
            ++tally_.failed;
            break;
        case TestOutcome::Kind::time_limit_exceeded:
            ++tally_.failed;
            break;
        case TestOutcome::Kind::bench:
            break;
    }
    return {};
}

Status ReportDriver::report(const TestEntry& entry, const CompletedTest& completed,
                            std::string_view output) {
    return formatter_.result(entry, completed.outcome, completed.exec_time, output, tally_);
}

std::vector<ReportedTest>* ReportDriver::list_for(TestOutcome::Kind kind) {
    switch (kind) {
        case TestOutcome::Kind::ok:
            return &tally_.successes;
        case TestOutcome::Kind::ignored:
            return &tally_.ignores;
        case TestOutcome::Kind::failed:
        case TestOutcome::Kind::failed_with_message:
            return &tally_.failures;
        case TestOutcome::Kind::time_limit_exceeded:
            return &tally_.time_failures;
        case TestOutcome::Kind::bench:
            break;
    }
    return nullptr;
}

Result<bool> ReportDriver::finish() {
    tally_.suite_time = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - started_);
    if (!options_.fail_fast && tally_.current_test_count() != tally_.total) {
        panic("assertion failed: opts.fail_fast || st.current_test_count() == st.total");
    }
    return formatter_.run_finish(tally_);
}

}  // namespace harness
