#pragma once
// Turns run events into formatter calls, writes the log file and keeps the run tally.

#include <chrono>
#include <memory>
#include <vector>

#include "execution/run_events.hpp"
#include "options/run_options.hpp"
#include "reports/fatal_epilogue.hpp"
#include "reports/formatter.hpp"
#include "reports/run_log.hpp"
#include "reports/run_tally.hpp"

namespace harness {

class ReportDriver final : public RunEventSink {
  public:
    // Creates the log file when `options.logfile` is set (an error ends the run before it
    // starts) and starts the suite clock. `formatter` must outlive the driver.
    static Result<std::unique_ptr<ReportDriver>> create(ReportFormatter& formatter,
                                                        const RunOptions& options);

    // From now on, after every event, keeps the report of a fatal end of the run up to date
    // (see fatal_epilogue.hpp); `finish` withdraws it. Called once per target.
    void keep_fatal_report(std::unique_ptr<FatalEpilogue> epilogue);

    Status filtered_out(std::size_t count) override;
    Status run_started(std::size_t count, std::optional<std::uint64_t> shuffle_seed) override;
    Status test_started(const TestEntry& entry) override;
    Status timeout(const TestEntry& entry) override;
    Status test_completed(CompletedTest completed) override;

    // Sets the suite time, checks the tally's invariant (unless fail-fast) and calls run
    // finish; true when no test failed.
    Result<bool> finish();

    ReportDriver(ReportFormatter& formatter, const RunOptions& options, LogFile log);

  private:
    ReportFormatter& formatter_;
    const RunOptions& options_;
    LogFile log_;
    RunTally tally_;
    std::chrono::steady_clock::time_point started_;
    std::vector<std::unique_ptr<FatalEpilogue>> fatal_epilogues_;

    void refresh_fatal_report();
};

}  // namespace harness
