// Tests that may fail or should fail, each failing or passing its own way.
#include <harness/harness.hpp>

#include <stdexcept>

HARNESS_TEST(may_fail_a_check, .may_fail = true) {
    HARNESS_CHECK(1 + 1 == 3);
}

HARNESS_TEST(may_fail_and_passes, .may_fail = true) {}

HARNESS_TEST(may_fail_by_a_panic, .may_fail = true) {
    harness::panic("not yet");
}

HARNESS_TEST(should_fail_a_check, .should_fail = true) {
    harness::check_eq(2, 3);
}

HARNESS_TEST(should_fail_and_passes, .should_fail = true) {}

HARNESS_TEST(should_fail_by_an_exception, .should_fail = true) {
    throw std::runtime_error("gone");
}

HARNESS_MAIN()
