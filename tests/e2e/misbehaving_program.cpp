// Tests that end the process under the harness: faults, aborts, signals and exits, and one
// that writes where no capture sees it. The two misbehaving tests do what MISBEHAVIOUR names;
// `waits_for_the_misbehaving_test` is still running when they do (WAIT_FOR_WAITER makes sure
// of it), and creates READY_FILE once it runs.
#include <harness/harness.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <thread>

namespace {

std::atomic<bool> g_waiter_started{false};

std::string_view misbehaviour() {
    const char* chosen = std::getenv("MISBEHAVIOUR");
    return chosen == nullptr ? "" : chosen;
}

// Keeps the compiler from proving the fault away.
volatile int g_zero = 0;
volatile int g_one = 1;
int* volatile g_null = nullptr;

// Output that no capture sees: C stdio, a plain thread's std::cout, a child process.
void write_past_the_capture() {
    std::printf("printf output\n");
    std::fflush(stdout);
    std::thread([] { std::cout << "plain thread output" << std::endl; }).join();
    if (std::system("echo child process output") != 0) std::_Exit(4);
}

// Returns only for stray output, which is no misbehaviour of the process's end.
void misbehave(std::string_view how) {
    if (how == "stray-output") return write_past_the_capture();
    if (how == "null-dereference") *g_null = 1;
    if (how == "abort") std::abort();
    if (how == "divide-by-zero") g_one = g_one / g_zero;
    if (how == "illegal-instruction") __builtin_trap();
    if (how == "raise-segv") std::raise(SIGSEGV);
#ifdef SIGBUS
    if (how == "raise-bus") std::raise(SIGBUS);
#endif
    if (how == "exit") std::exit(0);
#ifndef _WIN32  // the Windows C library has no quick_exit
    if (how == "quick-exit") std::quick_exit(0);
#endif
    std::cout << "went on after " << how << std::endl;
    std::_Exit(3);
}

}  // namespace

HARNESS_TEST(a_passes_first) {
    std::cout << "a passing test's output\n";
}

// Fails after a long output that is not all valid UTF-8, which a later crash's report must show
// as the run's own end would.
HARNESS_TEST(fails_with_a_long_output) {
    for (int line = 0; line < 1000; ++line) std::cout << "line " << line << " caf\xc3\xa9 \xff\n";
    harness::panic("the long output's test fails");
}

HARNESS_TEST(misbehaves) {
    std::cout << "output before it misbehaves\n" << std::flush;
    // With several threads the waiter runs meanwhile, so the report must name it too.
    if (std::getenv("WAIT_FOR_WAITER") != nullptr)
        while (!g_waiter_started.load()) std::this_thread::yield();
    misbehave(misbehaviour());
}

HARNESS_TEST(misbehaves_under_should_panic, .should_panic = harness::should_panic()) {
    misbehave(misbehaviour());
}

HARNESS_TEST(waits_for_the_misbehaving_test) {
    std::cout << "the waiter's output\n" << std::flush;
    g_waiter_started = true;
    // Tells a signal sender outside that the run is under way.
    if (const char* ready = std::getenv("READY_FILE"); ready != nullptr)
        std::fclose(std::fopen(ready, "w"));
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

HARNESS_MAIN()
