// A program with one test per kind of result, for the end-to-end tests: they select tests by
// name and check what the harness prints for each. Names start with the result they give.

#include <harness/harness.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <thread>

HARNESS_TEST(fail_assert_eq) {
    harness::assert_eq(1 + 1, 3, "arithmetic still works");
}

HARNESS_TEST(fail_panic) {
    harness::panic("this test fails on purpose");
}

HARNESS_TEST(fail_prints_then_panics) {
    std::cout << "stdout line before the failure\n";
    std::cerr << "stderr line before the failure\n";
    harness::panic("failed after printing");
}

HARNESS_TEST(fail_should_panic_but_returns, .should_panic = harness::should_panic()) {}

HARNESS_TEST(fail_should_panic_message_missing,
             .should_panic = harness::should_panic("expected words")) {
    harness::panic("other words");
}

// Thrown objects that are no std::exception have no text to match.
struct DiskError {
    int code;
};

HARNESS_TEST(fail_should_panic_non_text, .should_panic = harness::should_panic("expected words")) {
    throw DiskError{28};
}

HARNESS_TEST(fail_throws_runtime_error) {
    throw std::runtime_error("thrown on purpose");
}

HARNESS_TEST(ignored_plain, .ignore = true) {}

HARNESS_TEST(ignored_with_message, .ignore = true, .ignore_message = "needs a network") {}

HARNESS_TEST(in_module, .module = "nested") {}

HARNESS_TEST(pass_doctest_kind, .kind = harness::TestKind::doctest) {}

HARNESS_TEST(pass_integration_kind, .kind = harness::TestKind::integration) {}

HARNESS_TEST(pass_plain) {
    harness::assert_eq(2 + 2, 4);
}

HARNESS_TEST(pass_prints) {
    std::cout << "stdout line of a passing test\n";
    std::cerr << "stderr line of a passing test\n";
}

HARNESS_TEST(pass_should_panic, .should_panic = harness::should_panic()) {
    harness::panic("any panic will do");
}

HARNESS_TEST(pass_should_panic_with_message,
             .should_panic = harness::should_panic("expected words")) {
    harness::panic("these are the expected words indeed");
}

HARNESS_TEST(pass_spawned_thread_prints) {
    harness::Thread printer = harness::spawn([] { std::cout << "printed by a spawned thread\n"; });
    harness::assert_eq(printer.join(), false, "the spawned thread must not panic");
}

HARNESS_TEST(slow_sleeps_briefly) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// Needs more than the default 2 MiB of stack: it passes only when HARNESS_MIN_STACK asks for
// enough, and is left out of the runs that do not set it.
HARNESS_TEST(stack_hungry) {
    volatile char frame[3 << 20];
    for (std::size_t i = 0; i < sizeof(frame); i += 4096) frame[i] = 1;
    harness::assert_eq(static_cast<int>(frame[sizeof(frame) - 4096]), 1);
}

HARNESS_BENCH(zz_bench_sum, bencher) {
    bencher.bytes = 64;
    bencher.iter([] {
        std::uint64_t sum = 0;
        for (std::uint64_t i = 0; i < 64; ++i) sum += i;
        return sum;
    });
}

HARNESS_MAIN()
