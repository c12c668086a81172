#pragma once
// The verdict on one test and the record the runner hands to the report.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/test_entry.hpp"

namespace harness {

struct BenchSamples {
    std::vector<double> ns_per_iter;  // every sample, in measuring order
    double median = 0;                // ns per iteration
    double deviation = 0;             // largest minus smallest sample
    std::uint64_t mb_per_second = 0;  // 0 when the benchmark set no byte count
};

struct TestOutcome {
    enum class Kind { ok, failed, failed_with_message, ignored, bench, time_limit_exceeded };
    Kind kind = Kind::ok;
    std::string message;  // failed_with_message only
    BenchSamples bench;   // bench only
    // ignored only: the test ran and skipped itself (its reason is its ignore message)
    bool skipped_at_run_time = false;
    // failed_with_message only: a fatal end of the process ended the test, and its message
    // stands for the end's reason, which reports show at a place of their own.
    bool ended_by_fatal_reason = false;

    bool is_failing() const {
        return kind == Kind::failed || kind == Kind::failed_with_message ||
               kind == Kind::time_limit_exceeded;
    }
};

struct CompletedTest {
    std::size_t id = 0;
    TestEntry entry;
    TestOutcome outcome;
    std::optional<std::chrono::nanoseconds> exec_time;  // only while times are measured
    std::string output;                                 // captured bytes
    // How long the test ran, always measured (exec_time is the time that reports show).
    std::chrono::nanoseconds run_time{};
    // The message of the panic that failed the test, when it panicked with a text; else the
    // text of its first failed check, if one failed it.
    std::string panic_message{};
};

}  // namespace harness
