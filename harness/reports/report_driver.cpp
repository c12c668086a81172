#include "reports/report_driver.hpp"

#include <utility>

#include "execution/failed_checks.hpp"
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
    // Passing tests are the common case; their records are made once, not grown by doubling.
    tally_.successes.reserve(count);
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
    if (auto reported = formatter_.result(completed.entry, completed.outcome, completed.exec_time,
                                          completed.output, tally_);
        !reported) {
        return reported;
    }
    ReportedTest reported{std::move(completed.entry), std::move(completed.output)};
    switch (completed.outcome.kind) {
        case TestOutcome::Kind::ok:
            ++tally_.passed;
            tally_.successes.push_back(std::move(reported));
            break;
        case TestOutcome::Kind::ignored:
            ++tally_.ignored;
            tally_.ignores.push_back(std::move(reported));
            break;
        case TestOutcome::Kind::bench:
            tally_.metrics[std::string(reported.entry.desc.name)] = {
                completed.outcome.bench.median, completed.outcome.bench.deviation};
            ++tally_.measured;
            break;
        case TestOutcome::Kind::failed:
            ++tally_.failed;
            tally_.failures.push_back(std::move(reported));
            break;
        case TestOutcome::Kind::failed_with_message:
            ++tally_.failed;
            reported.output += "note: " + completed.outcome.message;
            tally_.failures.push_back(std::move(reported));
            break;
        case TestOutcome::Kind::time_limit_exceeded:
            ++tally_.failed;
            tally_.time_failures.push_back(std::move(reported));
            break;
    }
    return {};
}

Result<bool> ReportDriver::finish() {
    tally_.suite_time = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - started_);
    if (!options_.fail_fast && tally_.current_test_count() != tally_.total) {
        panic("assertion failed: opts.fail_fast || st.current_test_count() == st.total");
    }
    tally_.checks_failed_outside_tests = checks_failed_outside_tests();
    return formatter_.run_finish(tally_);
}

}  // namespace harness
