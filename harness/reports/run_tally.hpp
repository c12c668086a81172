#pragma once
// The counts and lists of one run, which the report driver keeps and formatters read at the
// end of the run.

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/outcome.hpp"

namespace harness {

struct ReportedTest {
    TestEntry entry;
    std::string output;
};

// What the failures section shows after a failed test's output: "note: {message}", or
// "note: " and then the fatal end's reason (Output::write_fatal_reason) for a test that a
// fatal end ended; empty for a failure without a message.
struct FailureNote {
    std::string text;
    std::optional<std::string> fatal_reason;  // the stand-in for the reason

    friend bool operator==(const FailureNote&, const FailureNote&) = default;
};

struct RunTally {
    std::size_t total = 0;
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t ignored = 0;
    std::size_t filtered_out = 0;
    std::size_t measured = 0;
    std::map<std::string, std::pair<double, double>> metrics;  // name -> (median, deviation)
    std::optional<std::chrono::nanoseconds> suite_time;
    // While a crash ending is made: suite_time stands for the run's time at the fatal end, which
    // the ending leaves a place for.
    bool suite_time_at_fatal_end = false;
    std::vector<ReportedTest> successes;
    std::vector<ReportedTest> failures;
    // Shown after the output of the failure at the same place: "note: {message}" for a failure
    // with a message, else empty. Kept apart from the output so that the output is never grown
    // (and so copied) to hold it; it may be shorter than `failures`.
    std::vector<FailureNote> failure_notes;
    std::vector<ReportedTest> ignores;
    std::vector<ReportedTest> time_failures;
    // Checks that failed on threads that belong to no test: they fail the run, not a test.
    std::size_t checks_failed_outside_tests = 0;
    // Tests a thread of which failed after the test had ended, known by the run's end: they
    // fail the run.
    std::vector<std::string> late_failed_tests;

    std::size_t current_test_count() const { return passed + failed + ignored + measured; }
    bool run_passed() const {
        return failed == 0 && checks_failed_outside_tests == 0 && late_failed_tests.empty();
    }

    // Counts one completed test and keeps its output in the list of its outcome; a failure
    // keeps its note in failure_notes.
    void record(CompletedTest completed);
};

}  // namespace harness
