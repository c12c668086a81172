// The runner's side of sections: one call of a test runs its body once per leaf.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "execution/test_thread.hpp"
#include "harness/check.hpp"
#include "harness/context.hpp"
#include "harness/panic.hpp"
#include "harness/section.hpp"

namespace harness {
namespace {

// The trace that the bodies and Counted write to. run() clears it first, so a test reads the
// events of its latest run() only.
std::vector<std::string> g_seen;

struct Counted {
    Counted() { g_seen.push_back("made"); }
    ~Counted() { g_seen.push_back("destroyed"); }
};

// The fixture stands outside both sections, so each run of the body constructs it before entering
// its one leaf and destroys it on the way out.
TestResult fixture_per_run() {
    Counted fixture;
    HARNESS_SECTION("a") {
        g_seen.push_back("a");
    }
    HARNESS_SECTION("b") {
        g_seen.push_back("b");
    }
    return std::nullopt;
}

TestResult fails_in_one_leaf() {
    HARNESS_SECTION("outer") {
        HARNESS_SECTION("first") {
            assert_eq(1, 2);
        }
        HARNESS_SECTION("second") {
            // Unlike assert_eq above, a failed check_eq does not end the body, so this run still
            // reaches the "returned" entry below.
            check_eq(3, 4);
        }
    }
    HARNESS_SECTION("throws") {
        HARNESS_SECTION("deep") {
            throw std::runtime_error("boom");
        }
    }
    g_seen.push_back("returned");
    return std::nullopt;
}

// The panic ends only the run of "a"; the body is called again for "b", which leaves its mark in
// the trace.
TestResult panics_in_the_first_leaf_only() {
    HARNESS_SECTION("a") {
        panic("first");
    }
    HARNESS_SECTION("b") {
        g_seen.push_back("b");
    }
    return std::nullopt;
}

// A trace of just "a" shows that the skip also cancels the leaves still to come: "c" is never
// entered.
TestResult skips_in_the_second_leaf() {
    HARNESS_SECTION("a") {
        g_seen.push_back("a");
    }
    HARNESS_SECTION("b") {
        skip("not here");
    }
    HARNESS_SECTION("c") {
        g_seen.push_back("c");
    }
    return std::nullopt;
}

TestResult fails_then_skips() {
    HARNESS_SECTION("a") {
        panic("first");
    }
    HARNESS_SECTION("b") {
        skip("not here");
    }
    return std::nullopt;
}

// Calls run_test directly with a one-test entry. The position 3:14 matters: a thrown exception is
// reported at the descriptor's position, and a test below looks for it.
CompletedTest run(PlainTestFn fn, ShouldPanic should_panic = {}) {
    g_seen.clear();
    const TestEntry entry{.desc = {.name = "sectioned",
                                   .source_path = "tests/sectioned.cpp",
                                   .start_line = 3,
                                   .start_col = 14,
                                   .should_panic = should_panic,
                                   .test_fn = TestFn::plain(fn)}};
    return run_test(0, entry, TestSettings{});
}

TEST(SectionedRuns, AFixtureIsMadeAfreshForEachRun) {
    EXPECT_EQ(run(&fixture_per_run).outcome.kind, TestOutcome::Kind::ok);
    EXPECT_EQ(g_seen,
              (std::vector<std::string>{"made", "a", "destroyed", "made", "b", "destroyed"}));
}

TEST(SectionedRuns, EveryLeafRunsAfterAFailureAndEachReportNamesItsSection) {
    const CompletedTest done = run(&fails_in_one_leaf);
    EXPECT_EQ(done.outcome.kind, TestOutcome::Kind::failed);
    // The second run returns; so does a fourth, which looks for sections after "deep" in
    // "throws" and finds none.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"returned", "returned"}));
    const std::string& output = done.output;
    // Each search text spans the end of the failure message and the section line, so it matches
    // only when the section is named directly under its own failure.
    const auto first = output.find("\n  left: 1\n right: 2\nsection: outer / first\n");
    const auto second = output.find("\n  left: 3\n right: 4\nsection: outer / second\n");
    const auto thrown = output.find(
        "panicked at tests/sectioned.cpp:3:14:\ntest threw an exception of type "
        "`std::runtime_error`: boom\nsection: throws / deep\n");
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_NE(second, std::string::npos) << output;
    EXPECT_NE(thrown, std::string::npos) << output;
    EXPECT_TRUE(first < second && second < thrown) << output;
}

TEST(SectionedRuns, TheFirstFailingRunIsTheOutcomeAShouldPanicTestIsJudgedBy) {
    // The expected text runs across a line break, so this passes only if the section line is part
    // of the message that the expectation is matched against.
    EXPECT_EQ(run(&panics_in_the_first_leaf_only, should_panic("first\nsection: a")).outcome.kind,
              TestOutcome::Kind::ok);
    EXPECT_EQ(g_seen, std::vector<std::string>{"b"});
    // "boom" is thrown in the third leaf, but the first failing run is "outer / first". Its
    // message holds "left: 1" and no "boom", so the expectation is unmet.
    const CompletedTest wrong = run(&fails_in_one_leaf, should_panic("boom"));
    EXPECT_EQ(wrong.outcome.kind, TestOutcome::Kind::failed_with_message);
    EXPECT_NE(wrong.outcome.message.find("left: 1"), std::string::npos) << wrong.outcome.message;
}

TEST(SectionedRuns, ASkipEndsTheTestUnlessAnEarlierRunFailed) {
    EXPECT_EQ(run(&skips_in_the_second_leaf).outcome.kind, TestOutcome::Kind::ignored);
    EXPECT_EQ(g_seen, std::vector<std::string>{"a"});
    // The panic in "a" comes before the skip in "b", so the result is failed and not ignored.
    EXPECT_EQ(run(&fails_then_skips).outcome.kind, TestOutcome::Kind::failed);
}

}  // namespace
}  // namespace harness
