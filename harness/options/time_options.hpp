#pragma once
// Execution-time thresholds per test kind, present only with --report-time or --ensure-time.

#include <chrono>

#include "harness/descriptor.hpp"

namespace harness {

struct TimeThresholds {
    std::chrono::milliseconds warn;
    std::chrono::milliseconds critical;  // warn <= critical
};

struct TimeOptions {
    TimeThresholds unit{std::chrono::milliseconds(50), std::chrono::milliseconds(100)};
    TimeThresholds integration{std::chrono::milliseconds(500), std::chrono::milliseconds(1000)};
    TimeThresholds doctest{std::chrono::milliseconds(500), std::chrono::milliseconds(1000)};
    bool excess_is_error = false;

    // The thresholds of `kind`; unknown has the fixed 60 s / 120 s.
    TimeThresholds thresholds_for(TestKind kind) const;
    bool is_warn(TestKind kind, std::chrono::nanoseconds time) const;
    bool is_critical(TestKind kind, std::chrono::nanoseconds time) const;
};

}  // namespace harness
