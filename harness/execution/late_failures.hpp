#pragma once
// Failures on a thread that a test started with harness::spawn and that outlived the test: too
// late for the test's verdict, they fail the run instead. Each is named on standard error at
// once; the entry ends the run with status 101 when there was any.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

// Any thread.
void report_late_failure(std::string_view test_name);
std::size_t late_failures();
// The tests whose threads failed late so far, each once, in the order of their first failure.
std::vector<std::string> late_failed_tests();

// "error: a thread of the test '{name}' failed after the test ended\n"
std::string late_failure_line(std::string_view test_name);

}  // namespace harness
