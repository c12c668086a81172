#pragma once
// Keeps the fatal report (execution/fatal_report.hpp) up to date with the run: after every
// event it publishes what the run's style still has to write if the run ended now: each
// running test as failed with the reason, then the run's end. A style that writes as it goes
// gets it from a fresh formatter; JUnit, which writes everything at the end, from the
// document's pieces, each completed test's testcase made once and shared by every publication.
//
//   FatalEpilogue epilogue([&](Output& out) { return make_run_formatter(..., out, ...); },
//                          options);
//   epilogue.started(entry);    epilogue.publish(tally, elapsed);
//   epilogue.completed(done);   epilogue.publish(tally, elapsed);

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/outcome.hpp"
#include "execution/fatal_report.hpp"
#include "options/run_options.hpp"
#include "reports/formatter.hpp"
#include "reports/junit_formatter.hpp"
#include "reports/output.hpp"
#include "reports/run_tally.hpp"

namespace harness {

class FatalEpilogue {
  public:
    using FormatterMaker = std::function<std::unique_ptr<ReportFormatter>(Output&)>;

    // `options` must outlive the epilogue.
    FatalEpilogue(FormatterMaker make_formatter, const RunOptions& options);
    // Withdraws the report: the run is over.
    ~FatalEpilogue();
    FatalEpilogue(const FatalEpilogue&) = delete;
    FatalEpilogue& operator=(const FatalEpilogue&) = delete;

    void started(const TestEntry& entry);
    void completed(const CompletedTest& done);
    // Renders and publishes. `tally` comes back as it was.
    void publish(RunTally& tally, std::chrono::nanoseconds elapsed);

  private:
    // The end of the report with the running tests failed; `tally` already counts them.
    TextWithOutputs streamed_end(const RunTally& tally) const;
    std::pair<std::string, std::string> junit_frame(const RunTally& tally) const;

    FormatterMaker make_formatter_;
    const RunOptions& options_;
    StringOutput junit_scratch_;      // JUnit only: never written, the formatter below needs one
    JunitFormatter junit_;            // renders the testcase elements
    ReportHistory junit_testcases_;   // JUnit only: every completed test's element
    std::vector<TestEntry> running_;  // in start order
};

}  // namespace harness
