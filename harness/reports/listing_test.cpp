/*
 * Drives list_tests with a formatter that turns each call into a string, then compares the whole
 * sequence, so order, kind words and final counts are checked together. The same recorder can fail
 * at a chosen call, which lets the error tests tie the number of calls made to the number of log
 * lines left on disk. Log tests work in a temporary directory and read the file back after the
 * listing returns.
 */
#include "reports/listing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "selection/sample_list_for_tests.hpp"

namespace harness {
namespace {

using test_support::kSampleTests;

// Records the listing calls; fails the call with the given number (1-based) when asked.
class RecordingFormatter : public ReportFormatter {
  public:
    std::vector<std::string> calls;
    // Left empty, no recorded call fails.
    std::optional<std::size_t> fail_call;

    Status discovery_start() override { return record("start"); }
    Status test_discovered(const TestDescriptor& desc, std::string_view kind_word) override {
        return record(std::string(desc.name) + ": " + std::string(kind_word));
    }
    Status discovery_finish(const ListingCounts& counts) override {
        return record("finish " + std::to_string(counts.tests) + " tests, " +
                      std::to_string(counts.benchmarks) + " benchmarks, " +
                      std::to_string(counts.ignored) + " ignored");
    }
    Status run_start(std::size_t, std::optional<std::uint64_t>) override { return unexpected(); }
    Status test_start(const TestEntry&) override { return unexpected(); }
    Status timeout_notice(const TestEntry&) override { return unexpected(); }
    Status result(const CompletedTest&) override { return unexpected(); }
    // The return type differs from the other overrides, so only the error is taken out of the
    // Status and converted.
    Result<bool> run_finish(const RunTally&) override { return unexpected().error(); }

  private:
    Status record(std::string call) {
        // Recorded before the failure check, so the failing call is itself in `calls`: with
        // fail_call = 3, the list ends at three strings.
        calls.push_back(std::move(call));
        if (fail_call && calls.size() == *fail_call) return Error::simple(ErrorKind::BrokenPipe);
        return {};
    }
    // Marks the test as failed without throwing or aborting, and the returned error gives the
    // caller a reason to stop as well.
    Status unexpected() {
        ADD_FAILURE() << "a listing never runs tests";
        return Error::simple(ErrorKind::Other);
    }
};

// Options for a listing, with `adjust` applied.
template <class Adjust>
RunOptions listing(Adjust adjust) {
    RunOptions options;
    options.list = true;
    // Runs last, so an adjustment can override any default, including `list`.
    adjust(options);
    return options;
}

RunOptions listing() {
    return listing([](RunOptions&) {});
}

// Six entries framed by the start and finish calls, eight in all. The two ignored ones are among
// the four tests and two benchmarks, not in addition to them.
const std::vector<std::string> kFullListing{
    "start",
    "alpha_bench: benchmark",
    "beta: test",
    "beta_should_panic: test",
    "gamma: test",
    "gamma_delta: test",
    "zeta_bench: benchmark",
    "finish 4 tests, 2 benchmarks, 2 ignored",
};

TEST(ListTests, DiscoversEverySelectedEntryInListOrderWithItsKindWord) {
    RecordingFormatter formatter;
    ASSERT_TRUE(list_tests(kSampleTests, listing(), formatter).ok());
    EXPECT_EQ(formatter.calls, kFullListing);
}

TEST(ListTests, NeverShufflesAndListsBenchmarksAsBenchmarks) {
    RecordingFormatter formatter;
    // Expecting the unshuffled list here shows that the shuffle options have no effect on a
    // listing.
    const RunOptions options = listing([](RunOptions& o) {
        o.shuffle = true;
        o.shuffle_seed = 42;
    });
    ASSERT_TRUE(list_tests(kSampleTests, options, formatter).ok());
    EXPECT_EQ(formatter.calls, kFullListing);
}

TEST(ListTests, SelectsLikeARunAndCountsIgnoredAfterTheIgnoredMode) {
    struct Case {
        RunOptions options;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases{
        {listing([](RunOptions& o) { o.filters = {"gamma"}; }),
         {"start", "gamma: test", "gamma_delta: test", "finish 2 tests, 0 benchmarks, 1 ignored"}},
        {listing([](RunOptions& o) {
             // The same two entries are listed as in the case above, but the ignored count drops
             // from 1 to 0: list_tests reads the flag from the selected entries, after the mode
             // has been applied.
             o.ignored_mode = IgnoredMode::include_ignored;
             o.filters = {"gamma"};
         }),
         {"start", "gamma: test", "gamma_delta: test", "finish 2 tests, 0 benchmarks, 0 ignored"}},
        {listing([](RunOptions& o) {
             // Of the six entries, the skip drops alpha_bench and zeta_bench, and the should-panic
             // exclusion drops beta_should_panic and gamma, which leaves beta and gamma_delta.
             o.exclude_should_panic = true;
             o.skip = {"bench"};
         }),
         {"start", "beta: test", "gamma_delta: test", "finish 2 tests, 0 benchmarks, 1 ignored"}},
        {listing([](RunOptions& o) { o.filters = {"nomatch"}; }),
         {"start", "finish 0 tests, 0 benchmarks, 0 ignored"}},
    };
    for (const Case& c : cases) {
        RecordingFormatter formatter;
        ASSERT_TRUE(list_tests(kSampleTests, c.options, formatter).ok());
        EXPECT_EQ(formatter.calls, c.calls);
    }
}

TEST(ListTests, WritesTheListingLogAfterEmptyingTheFile) {
    auto dir = platform::TempDir::create("listing_test");
    ASSERT_TRUE(dir.ok());
    const auto log = dir->path() / "out.txt";
    // Existing content makes a log that is appended to, rather than emptied first, fail the exact
    // comparison below.
    ASSERT_TRUE(platform::write_file(log, "old content that must go\n").ok());
    RecordingFormatter formatter;
    ASSERT_TRUE(list_tests(kSampleTests, listing([&](RunOptions& o) {
                               // The trailing underscore matters: it matches gamma_delta but not
                               // gamma, so gamma must still appear in the log.
                               o.skip = {"gamma_"};
                               o.logfile = log;
                           }),
                           formatter)
                    .ok());
    auto written = platform::read_text_file(log);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written,
              "benchmark alpha_bench\ntest beta\ntest beta_should_panic\ntest gamma\n"
              "benchmark zeta_bench\n");
}

TEST(ListTests, AnUnusableLogPathFailsBeforeAnyOutput) {
    auto dir = platform::TempDir::create("listing_test");
    ASSERT_TRUE(dir.ok());
    // An empty path, a directory, and a file whose parent does not exist. The empty path counts as
    // a log file that was asked for, not as none.
    for (const std::filesystem::path& path :
         {std::filesystem::path(), dir->path(), dir->path() / "missing" / "out.txt"}) {
        RecordingFormatter formatter;
        const Status listed =
            list_tests(kSampleTests, listing([&](RunOptions& o) { o.logfile = path; }), formatter);
        EXPECT_FALSE(listed.ok()) << path;
        EXPECT_TRUE(formatter.calls.empty()) << path;
    }
}

TEST(ListTests, StopsAtTheFirstFailedWriteAndReturnsIt) {
    auto dir = platform::TempDir::create("listing_test");
    ASSERT_TRUE(dir.ok());
    const auto log = dir->path() / "out.txt";
    // Fails each call in turn, from the start (1) to the finish (8). All rounds share one log
    // path, so the line counts also depend on every listing emptying the file first.
    for (std::size_t failing = 1; failing <= kFullListing.size(); ++failing) {
        RecordingFormatter formatter;
        formatter.fail_call = failing;
        const Status listed =
            list_tests(kSampleTests, listing([&](RunOptions& o) { o.logfile = log; }), formatter);
        // Stops the test here on success, because the next line reads the error, which only a
        // failed Status has.
        ASSERT_FALSE(listed.ok());
        EXPECT_EQ(listed.error().kind(), ErrorKind::BrokenPipe);
        EXPECT_EQ(formatter.calls.size(), failing);
        // The log holds the lines of the entries discovered before the failing call.
        auto written = platform::read_text_file(log);
        ASSERT_TRUE(written.ok());
        // Call 1 is the start and call 2 the first entry, whose line would be written only after
        // that call succeeds, so both leave an empty log. Failing at 3 leaves one line, and
        // failing at 8, the finish, leaves all six.
        const std::size_t logged = failing <= 2 ? 0 : std::min(failing - 2, kSampleTests.size());
        EXPECT_EQ(std::count(written->begin(), written->end(), '\n'), logged) << failing;
    }
}

}  // namespace
}  // namespace harness
