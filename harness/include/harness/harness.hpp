#pragma once
// The harness's public API: the one header clients include.
//
//   #include <harness/harness.hpp>
//
//   HARNESS_TEST(adds_up) { harness::assert_eq(1 + 1, 2); }
//   HARNESS_TEST(starts_empty) { HARNESS_ASSERT(Queue().empty()); }
//   HARNESS_TEST(rejects_both) {
//       harness::assert_panics([] { parse(""); }, "empty");
//       harness::assert_panics([] { parse("+"); }, "no number");
//   }
//   HARNESS_TEST(slow_one, .ignore = true, .ignore_message = "needs a network") { ... }
//   HARNESS_TEST(refuses, .should_panic = harness::should_panic("refused")) { ... }
//   HARNESS_BENCH(parse, bencher) { bencher.iter([] { parse("1 + 2"); }); }
//   HARNESS_TEST_F(Table, finds_a_key) { ... }           // a fresh Table fixture per test
//   HARNESS_TEST_P(compression, kCodecs, codec) { ... }  // one test per row of kCodecs
//   HARNESS_TEST(shares_a_path, .serial = true) { ... }  // runs while no other test runs
//   harness::check_eq(a, b); harness::assert_lt(a, b);   // non-fatal and relational checks
//   HARNESS_ASSERT_EQ(a, b) << "key " << k;      // shows both expressions; and HARNESS_CHECK_*
//   harness::check_that(s, harness::starts_with("ab"));  // matchers; and HARNESS_CHECK_THAT
//   HARNESS_TEST_FP(Store, keeps, kSizes, size) { ... }  // a fresh fixture per row
//   harness::skip("no zstd here"); harness::test_temp_dir(); harness::run_seed();
//   HARNESS_SECTION("when empty") { ... }             // the body runs once per leaf section
//   harness::assert_throws<std::out_of_range>(fn, harness::exactly("no key"));
//   HARNESS_CAPTURE(row, key); HARNESS_INFO("row ", row);  // shown only when a check fails
//   HARNESS_TEST_T(round_trips, T, (int, std::string)) { ... }  // round_trips<int>, ...
//   harness::check_near(a, b, harness::relative(1e-9));
//   HARNESS_TEST(three_way, .name = "comparison: 3-way") { ... }
//   HARNESS_MAIN()

#if __cplusplus < 202002L
#error "the harness needs C++20 or later: compile with -std=c++20 (CMake: cxx_std_20)"
#else
#include "harness/approx.hpp"               // IWYU pragma: export
#include "harness/assert.hpp"               // IWYU pragma: export
#include "harness/assert_panics.hpp"        // IWYU pragma: export
#include "harness/assert_that.hpp"          // IWYU pragma: export
#include "harness/bdd.hpp"                  // IWYU pragma: export
#include "harness/bencher.hpp"              // IWYU pragma: export
#include "harness/check.hpp"                // IWYU pragma: export
#include "harness/comparison_macros.hpp"    // IWYU pragma: export
#include "harness/condition_macros.hpp"     // IWYU pragma: export
#include "harness/context.hpp"              // IWYU pragma: export
#include "harness/descriptor.hpp"           // IWYU pragma: export
#include "harness/exceptions_required.hpp"  // IWYU pragma: export
#include "harness/failure_context.hpp"      // IWYU pragma: export
#include "harness/fixture.hpp"              // IWYU pragma: export
#include "harness/fixture_table.hpp"        // IWYU pragma: export
#include "harness/generate.hpp"             // IWYU pragma: export
#include "harness/logic_matchers.hpp"       // IWYU pragma: export
#include "harness/main.hpp"                 // IWYU pragma: export
#include "harness/matcher.hpp"              // IWYU pragma: export
#include "harness/panic.hpp"                // IWYU pragma: export
#include "harness/range_matchers.hpp"       // IWYU pragma: export
#include "harness/registration.hpp"         // IWYU pragma: export
#include "harness/relation_matchers.hpp"    // IWYU pragma: export
#include "harness/section.hpp"              // IWYU pragma: export
#include "harness/table.hpp"                // IWYU pragma: export
#include "harness/text_matchers.hpp"        // IWYU pragma: export
#include "harness/thread.hpp"               // IWYU pragma: export
#include "harness/throws.hpp"               // IWYU pragma: export
#include "harness/throws_macros.hpp"        // IWYU pragma: export
#include "harness/translate_exception.hpp"  // IWYU pragma: export
#include "harness/typed_test.hpp"           // IWYU pragma: export
#include "harness/value_text.hpp"           // IWYU pragma: export
#include "harness/version.hpp"              // IWYU pragma: export
#endif
