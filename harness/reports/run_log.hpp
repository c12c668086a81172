#pragma once
// The lines of the run log file: one per completed test, in completion order.
//
//   run_log_line(completed) == "ok stream_and_hook_check_deliver_exactly_once <0.612s>\n"
//
// The name is never padded and the time is never coloured, whatever the console style.

#include <string>

#include "core/outcome.hpp"

namespace harness {

// "ok", "failed", "failed: {message}", "ignored", "ignored: {ignore_message}",
// "failed (time limit exceeded)" or the benchmark sample text.
std::string run_log_word(const TestEntry& entry, const TestOutcome& outcome);

// "{word} {name}", " <{seconds}s>" when the test was timed, then "\n".
std::string run_log_line(const CompletedTest& completed);

}  // namespace harness
