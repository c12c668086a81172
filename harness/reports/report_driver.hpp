#pragma once
// Turns run events into formatter calls, writes the run log and keeps the run tally.

#include <chrono>
#include <memory>
#include <string_view>
#include <vector>

#include "execution/run_events.hpp"
#include "options/run_options.hpp"
#include "reports/formatter.hpp"
#include "reports/run_tally.hpp"

namespace harness {

class ReportDriver final : public RunEventSink {
  public:
    // Creates the log file when `options.logfile` is set (an error ends the run before it
    // starts) and starts the suite clock. `formatter` must outlive the driver.
    static Result<std::unique_ptr<ReportDriver>> create(ReportFormatter& formatter,
                                                        const RunOptions& options);

    Status filtered_out(std::size_t count) override;
    Status run_started(std::size_t count, std::optional<std::uint64_t> shuffle_seed) override;
    Status test_started(const TestEntry& entry) override;
    Status timeout(const TestEntry& entry) override;
    Status test_completed(CompletedTest completed) override;

    // Sets the suite time, checks the tally's invariant (unless fail-fast) and calls run
    // finish; true when no test failed.
    Result<bool> finish();

    ReportDriver(ReportFormatter& formatter, const RunOptions& options, RunTally tally);

  private:
    Status report(const TestEntry& entry, const CompletedTest& completed, std::string_view output);
    // Where a test of this kind is kept; null for a benchmark, which only leaves its figures.
    std::vector<ReportedTest>* list_for(TestOutcome::Kind kind);

    ReportFormatter& formatter_;
    const RunOptions& options_;
    RunTally tally_;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace harness
