#pragma once
// Building the time options from the three time-threshold variables, one per test kind.
//
//   HARNESS_TEST_TIME_INTEGRATION=500,2000  ->  warn 500 ms, critical 2000 ms
//
// An unset variable keeps its kind's defaults; a malformed one is fatal for the process.

#include <string>
#include <string_view>

#include "harness/result.hpp"
#include "options/command_line.hpp"
#include "options/time_options.hpp"

namespace harness {

// `value` is the text of `variable`; the error is the message the harness panics with.
Result<TimeThresholds, std::string> parse_time_thresholds(std::string_view variable,
                                                          std::string_view value);

// Reads the unit, integration and doctest variables in that order; the error is the fatal
// message of the first malformed one.
Result<TimeOptions, std::string> read_time_options(const EnvLookup& env, bool excess_is_error);

}  // namespace harness
