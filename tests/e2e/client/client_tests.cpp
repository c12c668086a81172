/*
 * A small client program with one passing, one failing and one ignored test.
 */
#include <harness/harness.hpp>

HARNESS_TEST(adds_up) { harness::assert_eq(1 + 1, 2); }

HARNESS_TEST(breaks) { harness::assert_eq(1 + 1, 3, "arithmetic"); }

HARNESS_TEST(waits, .ignore = true, .ignore_message = "not today") {}

HARNESS_MAIN()
