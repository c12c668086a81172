#pragma once
// The harness entry for a list of tests built before main().
//
//   int main() {
//       harness::test_main_static(kTests);
//       return 0;
//   }

#include "harness/descriptor.hpp"

namespace harness {

// Reads the process's command line, then prints the usage text, lists `tests`, or runs them
// and reports. Returns when everything asked for succeeded; otherwise ends the process with
// status 101 itself.
void test_main_static(TestList tests);

}  // namespace harness
