// The runner's side of real suites: serial tests, failed checks, run-time skips and the test's
// own context, seen through the events of whole runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "execution/failed_checks.hpp"
#include "execution/runner.hpp"
#include "execution/runner_test_support.hpp"
#include "harness/check.hpp"
#include "harness/panic.hpp"
#include "harness/temp_dir.hpp"
#include "harness/thread.hpp"
#include "platform/thread.hpp"

namespace harness {
namespace {

using namespace runner_test;

// What the bodies below saw, for the tests to read after the run.
std::mutex g_seen_mutex;
std::vector<std::string> g_seen;

void see(std::string what) {
    std::lock_guard<std::mutex> hold(g_seen_mutex);
    g_seen.push_back(std::move(what));
}

TestResult passes() {
    return std::nullopt;
}
// Both checks are false (2 is not 3, 5 is not below 4), yet the body reaches see(), because a
// failed check records its report and lets the thread go on. The normal return leaves those checks
// as the sole reason for failure.
TestResult fails_two_checks_then_returns() {
    check_eq(1 + 1, 3, "first");
    check_lt(5, 4);
    see("went on after the checks");
    return std::nullopt;
}
// The failed check does not unwind the child, so join() reports no panic and the test can fail
// through the check alone.
TestResult checks_on_a_spawned_thread() {
    Thread child = spawn([] { check_ge(1, 2, "in the child"); });
    if (child.join()) panic("the child panicked");
    return std::nullopt;
}
TestResult skips() {
    skip("no zstd here");
}
TestResult fails_a_check_then_skips() {
    check_ne(7, 7);
    skip("too late to skip");
}
TestResult skips_on_a_spawned_thread() {
    Thread child = spawn([] { skip("from the child"); });
    see(child.join() ? "child panicked" : "child returned");
    return std::nullopt;
}
// Adds three entries to g_seen per test: name, directory, then the child's view of the name. The
// join before returning keeps that order and, in a serial run, keeps the next test's entries from
// mixing in.
TestResult records_its_context() {
    see(test_name());
    const std::filesystem::path dir = test_temp_dir();
    see(dir.string());
    if (!std::filesystem::is_directory(dir)) panic("no directory");
    if (test_temp_dir() != dir) panic("a second call gave another directory");
    Thread child = spawn([] { see("child: " + test_name()); });
    if (child.join()) panic("the child panicked");
    return std::nullopt;
}
TestResult records_the_seed() {
    see(std::to_string(run_seed()));
    return std::nullopt;
}
// outer and inner live through both failures below, while gone ends with its block before either
// of them, so its text must not be printed.
TestResult panics_under_notes() {
    note outer("case 3 of 16");
    { note gone("left before the failure"); }
    note inner("codec zstd");
    check_eq(1, 2);
    panic("broke");
}

class RunnerSuitesTest : public testing::Test {
  protected:
    void SetUp() override {
        std::lock_guard<std::mutex> hold(g_seen_mutex);
        g_seen.clear();
    }

    Status run(std::size_t threads) {
        return run_tests(options, prepare_selected_run(suite.list(), options), threads, sink);
    }

    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> hold(g_seen_mutex);
        return g_seen;
    }

    RunOptions options;
    Suite suite;
    RecordingSink sink;
};

// Replays the recorded events in order, keeping the number of running tests and the name of a
// running serial one. With four threads and seven tests, ordinary tests may overlap, so a serial
// test that did not wait would show a nonzero count at its start.
TEST_F(RunnerSuitesTest, SerialTestStartsAloneAndNothingStartsBesideIt) {
    for (const char* name : {"a", "b", "c_serial", "d", "e", "f_serial", "g"}) {
        suite.descriptors.push_back(plain(name, passes));
        suite.descriptors.back().serial = std::string_view(name).ends_with("_serial");
    }
    ASSERT_TRUE(run(4).ok());
    int running = 0;
    std::optional<std::string> serial;
    for (const std::string& line : sink.lines) {
        const bool started = line.starts_with("started ");
        if (!started && !line.starts_with("completed ")) continue;
        // Cuts the name out of the line: "started " is 8 characters and "completed " is 10. In
        // "completed c_serial ok" the last space is at 18, and 18 - 10 = 8 is the length of
        // "c_serial".
        const std::string name = started ? line.substr(8) : line.substr(10, line.rfind(' ') - 10);
        if (started) {
            EXPECT_FALSE(serial) << name << " started beside " << *serial;
            if (name.ends_with("_serial")) {
                EXPECT_EQ(running, 0) << name << " started beside other tests";
                serial = name;
            }
            ++running;
        } else {
            --running;
            if (serial == name) serial.reset();
        }
    }
    EXPECT_EQ(sink.results.size(), 7u);
}

TEST_F(RunnerSuitesTest, FailedChecksFailTheTestAtItsEndWithEveryReportInOrder) {
    suite.descriptors = {plain("checks", fails_two_checks_then_returns),
                         plain("spawned", checks_on_a_spawned_thread)};
    ASSERT_TRUE(run(2).ok());
    EXPECT_EQ(seen(), std::vector<std::string>{"went on after the checks"});
    const CompletedTest& checks = sink.result("checks");
    EXPECT_EQ(checks.outcome.kind, Kind::failed);
    const std::size_t first = checks.output.find("thread 'checks' (");
    const std::size_t first_text =
        checks.output.find("assertion `left == right` failed: first\n  left: 2\n right: 3\n");
    const std::size_t second_text =
        checks.output.find("assertion `left < right` failed\n  left: 5\n right: 4\n");
    EXPECT_NE(first, std::string::npos) << checks.output;
    EXPECT_LT(first, first_text) << checks.output;
    EXPECT_NE(second_text, std::string::npos) << checks.output;
    // first_text needs no npos check of its own: a missing text gives npos, the largest size_t,
    // which cannot be less than second_text.
    EXPECT_LT(first_text, second_text) << checks.output;
    EXPECT_EQ(checks.output.find("panicked"), std::string::npos) << checks.output;

    const CompletedTest& spawned = sink.result("spawned");
    EXPECT_EQ(spawned.outcome.kind, Kind::failed);
    EXPECT_NE(spawned.output.find("thread '<unnamed>' ("), std::string::npos) << spawned.output;
    EXPECT_NE(spawned.output.find("failed: in the child\n  left: 1\n right: 2\n"),
              std::string::npos)
        << spawned.output;
}

TEST_F(RunnerSuitesTest, SkipEndsTheTestAsIgnoredWithItsReasonUnlessAChecksFailed) {
    suite.descriptors = {plain("skips", skips), plain("check_then_skip", fails_a_check_then_skips),
                         plain("skips_panicking", skips)};
    // skip() must win over should_panic: leaving through a skip counts neither as the expected
    // panic nor as its absence.
    suite.descriptors[2].should_panic = should_panic("boom");
    ASSERT_TRUE(run(1).ok());
    for (const char* name : {"skips", "skips_panicking"}) {
        const CompletedTest& done = sink.result(name);
        EXPECT_EQ(done.outcome.kind, Kind::ignored) << name;
        EXPECT_TRUE(done.outcome.skipped_at_run_time) << name;
        // The reason given at run time arrives in the descriptor that comes with the result, in
        // the field for an ignore message.
        EXPECT_EQ(done.entry.desc.ignore_message, std::optional<std::string_view>("no zstd here"))
            << name;
    }
    EXPECT_EQ(sink.result("check_then_skip").outcome.kind, Kind::failed);
}

// Skipping belongs to the test's own thread. The child panics instead, and because the parent
// joins it and returns normally, the test still ends ok with the child's report in its output.
TEST_F(RunnerSuitesTest, SkipOnASpawnedThreadPanicsThatThread) {
    suite.descriptors = {plain("spawner", skips_on_a_spawned_thread)};
    ASSERT_TRUE(run(1).ok());
    EXPECT_EQ(seen(), std::vector<std::string>{"child panicked"});
    const CompletedTest& done = sink.result("spawner");
    EXPECT_EQ(done.outcome.kind, Kind::ok);
    EXPECT_NE(done.output.find("harness::skip() was called on a thread other than the test's own"),
              std::string::npos)
        << done.output;
}

TEST_F(RunnerSuitesTest, TestKnowsItsNameAndOwnsADirectoryUntilItEnds) {
    suite.descriptors = {plain("table::open/zstd level 3", records_its_context),
                         plain("second", records_its_context)};
    ASSERT_TRUE(run(1).ok());
    const std::vector<std::string> saw = seen();
    // One thread makes the order certain: entries 0 to 2 come from the first test and 3 to 5 from
    // the second, each as name, directory, child's name.
    ASSERT_EQ(saw.size(), 6u);
    EXPECT_EQ(saw[0], "table::open/zstd level 3");
    EXPECT_EQ(saw[2], "child: table::open/zstd level 3");
    EXPECT_EQ(saw[3], "second");
    EXPECT_NE(saw[1], saw[4]);
    // Both colons, the slash and the two spaces of "table::open/zstd level 3" turn into
    // underscores, which gives "table__open_zstd_level_3". The check looks for a substring, so the
    // directory name may hold more than that.
    EXPECT_NE(std::filesystem::path(saw[1]).filename().string().find("table__open_zstd_level_3"),
              std::string::npos)
        << saw[1];
    for (const std::string& dir : {saw[1], saw[4]})
        EXPECT_FALSE(std::filesystem::exists(dir)) << dir << " outlived its test";
    EXPECT_EQ(sink.result("second").outcome.kind, Kind::ok);
}

TEST_F(RunnerSuitesTest, SeedIsTheShuffleSeedOrOneValueForTheWholeRun) {
    suite.descriptors = {plain("a", records_the_seed), plain("b", records_the_seed),
                         plain("c", records_the_seed)};
    options.shuffle_seed = 4242;
    options.shuffle = true;
    ASSERT_TRUE(run(2).ok());
    EXPECT_EQ(seen(), std::vector<std::string>(3, "4242"));

    // Called by hand to empty g_seen between two runs in one test; otherwise the three 4242
    // entries would still be counted.
    SetUp();
    options.shuffle_seed.reset();
    options.shuffle = false;
    sink = RecordingSink{};
    ASSERT_TRUE(run(2).ok());
    const std::vector<std::string> chosen = seen();
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(std::count(chosen.begin(), chosen.end(), chosen[0]), 3) << chosen[1];
}

TEST_F(RunnerSuitesTest, LiveNotesFollowEveryFailureMessageOldestFirst) {
    suite.descriptors = {plain("noted", panics_under_notes)};
    ASSERT_TRUE(run(1).ok());
    const std::string& output = sink.result("noted").output;
    EXPECT_NE(output.find("right: 2\nnote: case 3 of 16\nnote: codec zstd\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("\nbroke\nnote: case 3 of 16\nnote: codec zstd\n"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("left before the failure"), std::string::npos) << output;
}

TEST(ChecksOutsideTests, FailureOnAThreadOfNoTestIsCountedForTheRun) {
    // The count covers the whole process, so the test compares with the value before instead of
    // with zero.
    const std::size_t before = checks_failed_outside_tests();
    // Started through the platform layer and not by the harness's spawn(), so the thread belongs
    // to no test. Of its two checks only 1 > 2 fails, which adds exactly one.
    auto thread = platform::spawn_thread({}, [] {
        check_eq(1, 1);
        check_gt(1, 2, "library thread");
    });
    ASSERT_TRUE(thread.ok());
    EXPECT_FALSE(thread->join());
    EXPECT_EQ(checks_failed_outside_tests(), before + 1);
    EXPECT_EQ(failed_outside_tests_line(1),
              "error: 1 check failed on threads that belong to no test\n");
    EXPECT_EQ(failed_outside_tests_line(2),
              "error: 2 checks failed on threads that belong to no test\n");
}

// The thread that gtest runs this on belongs to no harness test, so each call has no test to ask
// and throws, which EXPECT_THROW can catch on the same thread.
TEST(ContextOutsideTests, NameAndDirectoryPanicOnAThreadOfNoTest) {
    EXPECT_THROW(static_cast<void>(test_name()), PanicUnwind);
    EXPECT_THROW(static_cast<void>(test_temp_dir()), PanicUnwind);
    EXPECT_THROW(skip("no test"), PanicUnwind);
}

}  // namespace
}  // namespace harness
