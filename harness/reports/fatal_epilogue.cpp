#include "reports/fatal_epilogue.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "reports/junit_formatter.hpp"

namespace harness {
namespace {

TestOutcome ended_by_the_reason() {
    return {TestOutcome::Kind::failed_with_message, std::string(kFatalReasonSlot), {}};
}

}  // namespace

FatalEpilogue::FatalEpilogue(FormatterMaker make_formatter, const RunOptions& options)
    : make_formatter_(std::move(make_formatter)), options_(options) {}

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
    if (options_.format != OutputFormat::junit) return;
    std::string testcase = junit_testcase(done.entry.desc, done.outcome,
                                          done.exec_time.value_or(std::chrono::nanoseconds::zero()),
                                          done.output, options_.show_output);
    if (!testcase.empty()) junit_testcases_.append(std::move(testcase));
}

std::string FatalEpilogue::streamed_end(const RunTally& tally) const {
    StringOutput output;
    std::unique_ptr<ReportFormatter> formatter = make_formatter_(output);
    const TestOutcome ended = ended_by_the_reason();
    for (const TestEntry& entry : running_)
        (void)formatter->result(entry, ended, std::nullopt, {}, tally);
    (void)formatter->run_finish(tally);
    return output.text();
}

std::string FatalEpilogue::junit_end() const {
    const TestOutcome ended = ended_by_the_reason();
    std::string end;
    for (const TestEntry& entry : running_)
        end += junit_testcase(entry.desc, ended, std::chrono::nanoseconds::zero(), {},
                              options_.show_output);
    return end + std::string(kJunitSuiteClose);
}

void FatalEpilogue::publish(RunTally& tally, std::chrono::nanoseconds elapsed) {
    const std::string note = "note: " + std::string(kFatalReasonSlot);
    std::string running_tests;
    for (const TestEntry& entry : running_) {
        running_tests += "    " + std::string(entry.desc.name) + "\n";
        tally.failures.push_back({entry, note});
    }
    tally.failed += running_.size();
    const std::optional<std::chrono::nanoseconds> suite_time =
        std::exchange(tally.suite_time, elapsed);
    FatalReportTexts texts{std::move(running_tests), {}, nullptr, 0, {}};
    if (options_.format == OutputFormat::junit) {
        texts.head = junit_suite_open(tally);
        texts.history = &junit_testcases_;
        texts.history_count = junit_testcases_.size();
        texts.epilogue = junit_end();
    } else {
        texts.epilogue = streamed_end(tally);
    }
    tally.suite_time = suite_time;
    tally.failed -= running_.size();
    tally.failures.erase(tally.failures.end() - static_cast<std::ptrdiff_t>(running_.size()),
                         tally.failures.end());
    publish_fatal_report(std::move(texts));
}

}  // namespace harness
