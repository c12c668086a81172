/*
 * Checks FatalEpilogue with a formatter that records what it is asked to end: two tests start, one
 * publish runs, and the recorded outcomes and counts are compared with the tally afterwards.
 */
#include "reports/fatal_epilogue.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <vector>

namespace harness {
namespace {

// Keeps what the epilogue hands it: the running tests' outcomes and the tally's counts.
class RecordingFormatter final : public ReportFormatter {
  public:
    CrashEnding crash_ending(std::span<const CompletedTest> running,
                             const RunTally& tally) const override {
        kinds.clear();
        for (const CompletedTest& test : running) kinds.push_back(test.outcome.kind);
        // Copied during the call, since publish takes the running tests out of the tally again
        // once this returns.
        counts = {tally.failed, tally.ignored};
        return {};
    }

    // Mutable because crash_ending is const, yet has to leave its findings for the test.
    mutable std::vector<TestOutcome::Kind> kinds;
    mutable std::pair<std::size_t, std::size_t> counts;  // failed, ignored
};

TEST(FatalEpilogue, AStartedIgnoredTestEndsIgnoredAndTheTallyComesBackAsItWas) {
    RecordingFormatter formatter;
    RunTally tally;
    tally.total = 3;
    const TestEntry running{.desc = {.name = "runs"}};
    const TestEntry ignored{.desc = {.name = "ignored", .ignore = true}};
    {
        FatalEpilogue epilogue(formatter);
        epilogue.started(running);
        epilogue.started(ignored);
        epilogue.publish(tally, std::chrono::nanoseconds(0));
    }
    EXPECT_EQ(formatter.kinds,
              (std::vector<TestOutcome::Kind>{TestOutcome::Kind::failed_with_message,
                                              TestOutcome::Kind::ignored}));
    // Both running tests were counted while the ending was made: "runs" as failed, "ignored" as
    // ignored.
    EXPECT_EQ(formatter.counts, (std::pair<std::size_t, std::size_t>{1, 1}));
    EXPECT_EQ(tally.current_test_count(), 0u);
    EXPECT_TRUE(tally.failures.empty());
    EXPECT_TRUE(tally.ignores.empty());
}

}  // namespace
}  // namespace harness
