#include "reports/fatal_epilogue.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "reports/junit_formatter.hpp"

namespace harness {
namespace {

// A running test as the report shows it: failed with the reason, no time, no output.
CompletedTest ended_by_the_reason(const TestEntry& entry) {
    return {0,
            entry,
            {TestOutcome::Kind::failed_with_message, std::string(kFatalReasonSlot), {}},
            std::nullopt,
            {}};
}

// Where the JUnit document's closing part begins: its suite's own output elements.
constexpr std::string_view kJunitClosing = "<system-out";

// Keeps what a formatter writes, but a long captured output only as its place and a view of its
// bytes, which the tally keeps unchanged until the report is withdrawn. A short one may live in
// a string that moves (in its own storage), so it is written out as text.
class PlacingOutput final : public Output {
  public:
    Status write(std::string_view text) override {
        written_.text.append(text);
        return {};
    }
    Status flush() override { return {}; }
    // The epilogue is made without colour.
    Status set_colour(Colour) override { return {}; }
    Status reset_colour() override { return {}; }
    Status write_captured(std::string_view bytes) override {
        if (bytes.size() < kViewedOutputBytes) return Output::write_captured(bytes);
        written_.outputs.push_back({written_.text.size(), bytes, platform::lossy_utf8_runs});
        return {};
    }

    TextWithOutputs take() { return std::move(written_); }

  private:
    TextWithOutputs written_;
};

}  // namespace

FatalEpilogue::FatalEpilogue(FormatterMaker make_formatter, const RunOptions& options)
    : make_formatter_(std::move(make_formatter)),
      options_(options),
      junit_({.output = junit_scratch_, .show_output = options.show_output}) {}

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
    if (options_.format != "junit") return;
    if (TextWithOutputs testcase = junit_.testcase_text(done); !testcase.text.empty())
        junit_testcases_.append(std::move(testcase));
}

TextWithOutputs FatalEpilogue::streamed_end(const RunTally& tally) const {
    PlacingOutput output;
    std::unique_ptr<ReportFormatter> formatter = make_formatter_(output);
    for (const TestEntry& entry : running_) (void)formatter->result(ended_by_the_reason(entry));
    (void)formatter->run_finish(tally);
    return output.take();
}

// The document's end around the running tests' elements: the suite's opening with the counts
// (from a formatter with no results) before them, its closing after them.
std::pair<std::string, std::string> FatalEpilogue::junit_frame(const RunTally& tally) const {
    StringOutput output;
    JunitFormatter empty({.output = output, .show_output = options_.show_output});
    (void)empty.run_finish(tally);
    const std::string& document = output.text();
    const std::size_t closing = std::min(document.find(kJunitClosing), document.size());
    std::string running;
    for (const TestEntry& entry : running_)
        running += junit_.testcase_text(ended_by_the_reason(entry)).text;
    return {document.substr(0, closing), running + document.substr(closing)};
}

void FatalEpilogue::publish(RunTally& tally, std::chrono::nanoseconds elapsed) {
    const std::size_t failed = tally.failed;
    const std::size_t failures = tally.failures.size();
    const std::size_t notes = tally.failure_notes.size();
    std::string running_tests;
    for (const TestEntry& entry : running_) {
        running_tests += "    " + std::string(entry.desc.name) + "\n";
        tally.record(ended_by_the_reason(entry));
    }
    const std::optional<std::chrono::nanoseconds> suite_time =
        std::exchange(tally.suite_time, elapsed);
    FatalReportTexts texts{std::move(running_tests), {}, nullptr, 0, {}};
    if (options_.format == "junit") {
        std::tie(texts.head, texts.epilogue.text) = junit_frame(tally);
        texts.history = &junit_testcases_;
        texts.history_count = junit_testcases_.size();
    } else {
        // Without the passing tests: their section would cost a walk over every one of them
        // after every event, and a report that ends in a crash is about the failures.
        std::vector<ReportedTest> successes = std::exchange(tally.successes, {});
        texts.epilogue = streamed_end(tally);
        tally.successes = std::move(successes);
    }
    tally.suite_time = suite_time;
    tally.failed = failed;
    tally.failures.erase(tally.failures.begin() + static_cast<std::ptrdiff_t>(failures),
                         tally.failures.end());
    tally.failure_notes.erase(tally.failure_notes.begin() + static_cast<std::ptrdiff_t>(notes),
                              tally.failure_notes.end());
    publish_fatal_report(std::move(texts));
}

}  // namespace harness
