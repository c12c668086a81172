#pragma once
// Reporting a stack overflow. A thread that overflows its stack cannot unwind, so it cannot
// fail its test; instead it writes
//
//   \nthread '{name}' ({id}) has overflowed its stack\n
//
// straight to standard error (never into a capture; "<unknown>" for a thread without a name)
// and the process ends with the system's fault signal. Portable interface;
// stack_overflow_posix.cpp implements it.
//
//   platform::install_stack_overflow_handler();      // once, on the main thread
//   platform::prepare_thread_for_overflow_reports();  // first thing on every test thread
//
// Only prepared threads report; on any other the process still ends by the signal, silently.

#include <cstddef>

namespace harness::platform {

// The guard region below every thread's stack: a frame of up to this size that starts above
// it still lands in it, so the overflow is seen as one.
inline constexpr std::size_t kStackGuardBytes = std::size_t{256} << 10;

// Installs the fault handler for the process and prepares the calling thread. Later calls
// only prepare the calling thread.
void install_stack_overflow_handler();

// Gives the calling thread a stack for the fault handler to run on and records its name, id
// and stack bounds. REQUIRES: called by the thread itself, after its name was set. Calling it
// again on the same thread does nothing. What it sets up is released when the thread ends.
void prepare_thread_for_overflow_reports();

}  // namespace harness::platform
