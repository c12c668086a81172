#pragma once
// The harness's public API: the one header clients include.
//
//   #include <harness/harness.hpp>
//
//   HARNESS_TEST(adds_up) { harness::assert_eq(1 + 1, 2); }
//   HARNESS_TEST(slow_one, .ignore = true, .ignore_message = "needs a network") { ... }
//   HARNESS_TEST(refuses, .should_panic = harness::should_panic("refused")) { ... }
//   HARNESS_BENCH(parse, bencher) { bencher.iter([] { parse("1 + 2"); }); }
//   HARNESS_MAIN()

#include "harness/bencher.hpp"
#include "harness/descriptor.hpp"
#include "harness/panic.hpp"
#include "harness/registration.hpp"
#include "harness/thread.hpp"

namespace harness {

// Reads the process's command line, then prints the usage text, lists `tests`, or runs them
// and reports. Returns when everything asked for succeeded; otherwise ends the process with
// status 101 itself.
void test_main_static(TestList tests);

}  // namespace harness
