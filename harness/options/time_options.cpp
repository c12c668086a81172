/*
 * Picks the thresholds of a test's kind and compares a measured time with them. Both checks go
 * through the same selection and comparison, and a time equal to the threshold counts as reached.
 */
#include "options/time_options.hpp"

namespace harness {
namespace {

// `time` >= `threshold` without converting the threshold to nanoseconds, which overflows
// for thresholds beyond some 292 years.
bool reaches(std::chrono::nanoseconds time, std::chrono::milliseconds threshold) {
    // Rounding down changes no answer, because the threshold is a whole number of milliseconds:
    // 49,999,999 ns becomes 49 ms and stays below 50 ms.
    return std::chrono::floor<std::chrono::milliseconds>(time) >= threshold;
}

}  // namespace

TimeThresholds TimeOptions::thresholds_for(TestKind kind) const {
    switch (kind) {
        case TestKind::unit:
            return unit;
        case TestKind::integration:
            return integration;
        case TestKind::doctest:
            return doctest;
        case TestKind::unknown:
            break;
    }
    // Only the unknown kind gets here by its case; it has no member to configure.
    return {std::chrono::seconds(60), std::chrono::seconds(120)};
}

bool TimeOptions::is_warn(TestKind kind, std::chrono::nanoseconds time) const {
    return reaches(time, thresholds_for(kind).warn);
}

bool TimeOptions::is_critical(TestKind kind, std::chrono::nanoseconds time) const {
    return reaches(time, thresholds_for(kind).critical);
}

}  // namespace harness
