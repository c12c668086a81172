/*
 * Overflows a stack or writes through null inside death tests, then checks the signal that ended
 * the child process and the whole of its standard error. Most cases go through
 * on_prepared_thread(), which installs the handler, then prepares a new thread before the fault.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

#include "platform/stack_overflow.hpp"
#include "platform/thread.hpp"

namespace harness::platform {
namespace {

// Read at run time, so that the compiler can neither prove the recursion endless nor end it.
volatile int g_keep_recursing = 1;

// The addition after the call keeps this from being a tail call, and the volatile array keeps each
// frame above 1 KiB. Frames stay far smaller than the guard region, so the recursion cannot step
// over it.
[[gnu::noinline]] int recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (g_keep_recursing == 0) return frame[0];
    return recurse(depth + 1) + frame[0];
}

// Runs `body` on a prepared thread with a small stack and waits for it.
void on_prepared_thread(std::optional<std::string> name, void (*body)()) {
    install_stack_overflow_handler();
    // With 256 KiB of stack and over 1 KiB a frame, recurse() overflows within about 256 calls.
    auto handle =
        spawn_thread({.name = std::move(name), .stack_size = std::size_t{256} << 10}, [body] {
            prepare_thread_for_overflow_reports();
            body();
        });
    if (handle.ok()) static_cast<void>(handle->join());
}

void overflow() {
    static_cast<void>(recurse(0));
}

void write_through_null() {
    // The pointer itself is volatile too, so the compiler cannot assume it is null and drop the
    // write.
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

class StackOverflowTest : public testing::Test {
  protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "the sanitizers report faults with their own handlers";
#endif
        // This style runs the test binary afresh for the child, so no handler or thread state
        // carries over from the parent.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(StackOverflowTest, ANamedThreadReportsItsOverflowAndTheProcessEndsByTheSignal) {
    EXPECT_EXIT(on_prepared_thread("deep_recursion", overflow), testing::KilledBySignal(SIGSEGV),
                "^\nthread 'deep_recursion' \\([0-9]+\\) has overflowed its stack\n$");
}

TEST_F(StackOverflowTest, AThreadWithoutANameShowsAsUnknown) {
    EXPECT_EXIT(on_prepared_thread(std::nullopt, overflow), testing::KilledBySignal(SIGSEGV),
                "^\nthread '<unknown>' \\([0-9]+\\) has overflowed its stack\n$");
}

TEST_F(StackOverflowTest, TheMainThreadIsPreparedByTheInstallation) {
    EXPECT_EXIT(
        {
            install_stack_overflow_handler();
            overflow();
        },
        testing::KilledBySignal(SIGSEGV),
        "^\nthread 'main' \\([0-9]+\\) has overflowed its stack\n$");
}

TEST_F(StackOverflowTest, AnotherFaultIsNoOverflow) {
    // Address 0 is outside the thread's guard region, so the signal must come without an overflow
    // report; the pattern accepts only empty output.
    EXPECT_EXIT(on_prepared_thread("faulty", write_through_null), testing::KilledBySignal(SIGSEGV),
                "^$");
}

}  // namespace
}  // namespace harness::platform
