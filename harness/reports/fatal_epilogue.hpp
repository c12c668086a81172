#pragma once
// Keeps the fatal report (execution/fatal_report.hpp) up to date with the run: after every
// event it renders, with a fresh formatter of the run's style, what that style still has to
// write if the run ended now: each running test as failed with the reason, then the run's end.
//
//   FatalEpilogue epilogue([&](Output& out) { return make_run_formatter(..., out, ...); },
//                          options.format == OutputFormat::junit);
//   epilogue.started(entry);    epilogue.publish(tally, elapsed);
//   epilogue.completed(done);   epilogue.publish(tally, elapsed);

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "core/outcome.hpp"
#include "reports/formatter.hpp"
#include "reports/output.hpp"
#include "reports/run_tally.hpp"

namespace harness {

class FatalEpilogue {
  public:
    using FormatterMaker = std::function<std::unique_ptr<ReportFormatter>(Output&)>;

    // `holds_results`: the style writes its results only at the run's end (JUnit), so every
    // completed test is kept and given to the fresh formatter again.
    FatalEpilogue(FormatterMaker make_formatter, bool holds_results);
    // Withdraws the report: the run is over.
    ~FatalEpilogue();
    FatalEpilogue(const FatalEpilogue&) = delete;
    FatalEpilogue& operator=(const FatalEpilogue&) = delete;

    void started(const TestEntry& entry);
    void completed(const CompletedTest& done);
    // Renders and publishes. `tally` comes back as it was.
    void publish(RunTally& tally, std::chrono::nanoseconds elapsed);

  private:
    FormatterMaker make_formatter_;
    bool holds_results_;
    std::vector<CompletedTest> history_;  // only when the style holds its results
    std::vector<TestEntry> running_;      // in start order
};

}  // namespace harness
