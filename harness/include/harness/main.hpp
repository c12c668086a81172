#pragma once
// The harness entry: reads the command line, then prints the usage text, lists the tests, or
// runs them and reports.
//
//   HARNESS_MAIN()                                    // main(argc, argv) for the registered tests
//
//   int main(int argc, char** argv) {                 // a program with flags of its own
//       std::vector<char*> rest = take_my_flags(argc, argv);
//       return harness::test_main(static_cast<int>(rest.size()), rest.data());
//   }
//
//   int main(int argc, char** argv) {                 // a list built by hand
//       return harness::test_main(argc, argv, kTests);
//   }
//
// Every message has been written, and C stdio and the standard C++ streams flushed, when the
// entry returns or ends the process.

#include "harness/descriptor.hpp"

namespace harness {

// Reads the command line from `argc` and `argv` (the program's name first, as main receives
// it), then does what it asks for with `tests`, or with every registered test. Returns the
// exit status: 0 when everything asked for succeeded, 101 otherwise, so that main can return
// it and the process ends normally (static destructors, atexit handlers, coverage data). Only
// while a thread of the harness still runs (a test abandoned by fail-fast, or a thread a test
// spawned and never joined) does it end the process itself, at once, with that status.
int test_main(int argc, char** argv);
int test_main(int argc, char** argv, TestList tests);

// The same with the command line read from the system. Returns when everything asked for
// succeeded; otherwise ends the process with status 101 itself (normally, when no thread of
// the harness still runs). A command line the system cannot give is an error.
void test_main_static(TestList tests);

}  // namespace harness
