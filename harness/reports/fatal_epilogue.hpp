#pragma once
// Keeps the fatal report (execution/fatal_report.hpp) up to date with the run: after every
// event it publishes what the run's formatter still has to write if the run ended now (its
// crash_ending): each running test as failed with the reason, then the run's end.
//
//   FatalEpilogue epilogue(formatter);
//   epilogue.started(entry);    epilogue.publish(tally, elapsed);
//   epilogue.completed(done);   epilogue.publish(tally, elapsed);

#include <chrono>
#include <vector>

#include "core/outcome.hpp"
#include "execution/fatal_report.hpp"
#include "reports/formatter.hpp"
#include "reports/run_tally.hpp"

namespace harness {

class FatalEpilogue {
  public:
    // `formatter` is the run's own (or the JUnit file's), and must outlive the epilogue.
    explicit FatalEpilogue(const ReportFormatter& formatter,
                           FatalReportTarget target = FatalReportTarget::standard_output)
        : formatter_(formatter), target_(target) {}
    // Withdraws the report: the run is over.
    ~FatalEpilogue();
    FatalEpilogue(const FatalEpilogue&) = delete;
    FatalEpilogue& operator=(const FatalEpilogue&) = delete;

    void started(const TestEntry& entry);
    void completed(const CompletedTest& done);
    // Renders and publishes. `tally` comes back as it was.
    void publish(RunTally& tally, std::chrono::nanoseconds elapsed);

  private:
    const ReportFormatter& formatter_;
    const FatalReportTarget target_;
    std::vector<CompletedTest> running_;  // in start order, each failed with the reason
};

}  // namespace harness
