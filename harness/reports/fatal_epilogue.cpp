#include "reports/fatal_epilogue.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "execution/fatal_report.hpp"

namespace harness {

FatalEpilogue::FatalEpilogue(FormatterMaker make_formatter, bool holds_results)
    : make_formatter_(std::move(make_formatter)), holds_results_(holds_results) {}

FatalEpilogue::~FatalEpilogue() {
    withdraw_fatal_report();
}

void FatalEpilogue::started(const TestEntry& entry) {
    running_.push_back(entry);
}

void FatalEpilogue::completed(const CompletedTest& done) {
    auto running = std::find_if(running_.begin(), running_.end(), [&](const TestEntry& entry) {
        return entry.desc.name == done.entry.desc.name;
    });
    if (running != running_.end()) running_.erase(running);
    if (holds_results_) history_.push_back(done);
}

void FatalEpilogue::publish(RunTally& tally, std::chrono::nanoseconds elapsed) {
    StringOutput output;
    std::unique_ptr<ReportFormatter> formatter = make_formatter_(output);
    for (const CompletedTest& done : history_)
        (void)formatter->result(done.entry, done.outcome, done.exec_time, done.output, tally);
    const TestOutcome crashed{
        TestOutcome::Kind::failed_with_message, std::string(kFatalReasonSlot), {}};
    const std::string note = "note: " + std::string(kFatalReasonSlot);
    std::string running_tests;
    for (const TestEntry& entry : running_) {
        (void)formatter->result(entry, crashed, std::nullopt, {}, tally);
        running_tests += "    " + std::string(entry.desc.name) + "\n";
        tally.failures.push_back({entry, note});
    }
    tally.failed += running_.size();
    const std::optional<std::chrono::nanoseconds> suite_time =
        std::exchange(tally.suite_time, elapsed);
    (void)formatter->run_finish(tally);
    tally.suite_time = suite_time;
    tally.failed -= running_.size();
    tally.failures.erase(tally.failures.end() - static_cast<std::ptrdiff_t>(running_.size()),
                         tally.failures.end());
    publish_fatal_report({std::move(running_tests), output.text()});
}

}  // namespace harness
