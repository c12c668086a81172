#pragma once
// Failed checks on threads that belong to no test (a library's own threads): they fail the
// run rather than a test.
//
//   if (std::size_t count = checks_failed_outside_tests(); count > 0) { ... the run failed }

#include <cstddef>
#include <string>

namespace harness {

// How many checks failed, since the process started, on threads without a test.
std::size_t checks_failed_outside_tests();

// The line that ends a run in which `count` (> 0) such checks failed.
std::string failed_outside_tests_line(std::size_t count);

}  // namespace harness
