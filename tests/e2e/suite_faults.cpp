// Tests of fixtures, tables, checks, skips and a test's context that fail, skip or end the
// process on purpose, for the end-to-end tests to select by name and check.

#include <harness/harness.hpp>

#include <iostream>
#include <string_view>
#include <thread>

namespace {

// Each check fails, yet the body goes on, so three failures are followed by the printed line.
HARNESS_TEST(checks_fail_in_order) {
    harness::check_eq(1, 2, "first");
    harness::check_ne(3, 3, "second");
    harness::check_lt(-1, -2);
    std::cout << "reached the end\n";
}

class Tracked {
  protected:
    // Both ends of the fixture's life print, so the output shows whether it is destroyed after a
    // failed assertion or a skip.
    Tracked() { std::cout << "fixture made for " << harness::test_name() << "\n"; }
    ~Tracked() { std::cout << "fixture destroyed\n"; }
    int answer_ = 42;
};

HARNESS_TEST_F(Tracked, fails_after_setup) {
    harness::assert_eq(answer_, 41, "the fixture's answer");
}

HARNESS_TEST_F(Tracked, skips, .module = "store") {
    harness::skip("no disk here");
}

struct Row {
    std::string_view name;
    int value;
};

// Names with a space, a slash and nothing at all test how rows are named. Only the last row fails,
// as 4 < 4 is false.
const Row kRows[] = {{"plain", 1}, {"with space", 2}, {"a/b", 3}, {"", 4}};

HARNESS_TEST_P(rows, kRows, row, .module = "table") {
    harness::check_lt(row.value, 4, "row value");
}

HARNESS_TEST(skips_at_run_time) {
    std::cout << "ran before skipping\n";
    harness::skip("decided while running");
}

HARNESS_TEST(ignored_then_skips, .ignore = true, .ignore_message = "declared ignored") {
    harness::skip("skipped while running");
}

HARNESS_TEST(library_thread_fails_a_check) {
    std::thread library([] { harness::check_eq(1, 2, "on the library's thread"); });
    // Destroying a thread that was not joined would end the process through std::terminate.
    library.join();
}

HARNESS_TEST(library_thread_fails_an_assertion) {
    // An exception that leaves a std::thread's function also calls std::terminate, so a fatal
    // failure here cannot simply unwind into the test body.
    std::thread library([] { harness::assert_eq(1, 2, "fatal on the library's thread"); });
    library.join();
}

HARNESS_TEST(values_print_without_crashing) {
    const char* missing = nullptr;
    // This one holds; the next compares the same null pointer with real text, where reading it as
    // a string would crash.
    harness::assert_eq(missing, nullptr);
    harness::check_eq(missing, "text");
    harness::check_eq('a', 'b');
    static int object = 0;
    harness::check_eq(&object, static_cast<int*>(nullptr));
    // The sum is about 0.1 away from 0.4, ten times the tolerance.
    harness::check_near(0.1 + 0.2, 0.4, 0.01, "sum");
    HARNESS_CHECK(1 + 1 == 3);
    harness::note n("case 3 of 16");
    // The assertion is fatal, unlike the checks above, so the last line is not printed.
    harness::assert_lt(5u, 2, "fatal relation");
    std::cout << "not reached\n";
}

HARNESS_TEST(seed_first) {
    std::cout << "seed " << harness::run_seed() << "\n";
}

HARNESS_TEST(seed_second) {
    std::cout << "seed " << harness::run_seed() << "\n";
}

}  // namespace

HARNESS_MAIN()
