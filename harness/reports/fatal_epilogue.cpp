#include "reports/fatal_epilogue.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "execution/fatal_report.hpp"

namespace harness {
namespace {

// A started test as the report shows it when the run ends now: failed with the reason, no
// time, no output; but an ignored test, which runs nothing, stays ignored.
CompletedTest ended_by_the_reason(const TestEntry& entry) {
    if (entry.desc.ignore)
        return {0, entry, {TestOutcome::Kind::ignored, {}, {}}, std::nullopt, {}};
    TestOutcome ended{TestOutcome::Kind::failed_with_message, std::string(kFatalReasonStandIn), {}};
    ended.ended_by_fatal_reason = true;
    return {0, entry, std::move(ended), std::nullopt, {}};
}

}  // namespace

FatalEpilogue::~FatalEpilogue() {
    withdraw_fatal_report(target_);
}

void FatalEpilogue::started(const TestEntry& entry) {
    running_.push_back(ended_by_the_reason(entry));
}

void FatalEpilogue::completed(const CompletedTest& done) {
    auto running = std::find_if(running_.begin(), running_.end(), [&](const CompletedTest& test) {
        return test.entry.desc.name == done.entry.desc.name;
    });
    if (running != running_.end()) running_.erase(running);
}

void FatalEpilogue::publish(RunTally& tally, std::chrono::nanoseconds elapsed) {
    const std::size_t failed = tally.failed;
    const std::size_t ignored = tally.ignored;
    const std::size_t ignores = tally.ignores.size();
    const std::size_t failures = tally.failures.size();
    const std::size_t notes = tally.failure_notes.size();
    std::string running_tests;
    for (const CompletedTest& test : running_) {
        if (!test.entry.desc.ignore)
            running_tests += "    " + std::string(test.entry.desc.name) + "\n";
        tally.record(CompletedTest(test));
    }
    const std::optional<std::chrono::nanoseconds> suite_time =
        std::exchange(tally.suite_time, elapsed);
    // Without the passing tests: their section would cost a walk over every one of them after
    // every event, and a report that ends in a crash is about the failures.
    std::vector<ReportedTest> successes = std::exchange(tally.successes, {});
    tally.suite_time_at_fatal_end = true;
    CrashEnding ending = formatter_.crash_ending(running_, tally);
    tally.suite_time_at_fatal_end = false;
    tally.successes = std::move(successes);
    tally.suite_time = suite_time;
    tally.failed = failed;
    tally.ignored = ignored;
    tally.ignores.erase(tally.ignores.begin() + static_cast<std::ptrdiff_t>(ignores),
                        tally.ignores.end());
    tally.failures.erase(tally.failures.begin() + static_cast<std::ptrdiff_t>(failures),
                         tally.failures.end());
    tally.failure_notes.erase(tally.failure_notes.begin() + static_cast<std::ptrdiff_t>(notes),
                              tally.failure_notes.end());
    publish_fatal_report({std::move(running_tests), std::move(ending.head), ending.history,
                          ending.history_count, std::move(ending.tail)},
                         target_);
}

}  // namespace harness
