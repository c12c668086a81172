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

#if __cplusplus < 202002L
#error "the harness needs C++20 or later: compile with -std=c++20 (CMake: cxx_std_20)"
#else
#include "harness/bencher.hpp"
#include "harness/descriptor.hpp"
#include "harness/main.hpp"
#include "harness/panic.hpp"
#include "harness/registration.hpp"
#include "harness/thread.hpp"
#endif
