#pragma once
// The process's fatal ends: a fault or an abort on any thread (SIGSEGV, SIGBUS, SIGFPE, SIGILL
// and SIGABRT on POSIX; access violations, illegal instructions, arithmetic faults and abort()
// on Windows). The handler that install_stack_overflow_handler() installs tells a stack
// overflow (its own report, see stack_overflow.hpp) from every other fatal end, calls the
// reporter set here for the latter and then ends the process with the signal's default action.
// A fault inside the reporter ends the process at once; a signal sent by a process (kill,
// raise, sigqueue) is never taken for an overflow.
//
//   platform::set_fatal_reporter(&write_report);   // write_report must be signal-safe
//   platform::write_signal_safe(StandardStream::error, text.data(), text.size());  //
//   environment.hpp

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace harness::platform {

struct FatalEvent {
    std::string_view signal_name;  // "SIGSEGV"; on Windows the matching name
    std::string_view thread_name;  // "<unknown>" for a thread without one
    std::uint64_t thread_id = 0;
};

// Runs inside the signal handler, on the signal's own stack: it may only read memory that is
// already prepared and write with write_signal_safe.
using FatalReporter = void (*)(const FatalEvent& event);

// Sets the reporter for the rest of the process; null takes it away.
void set_fatal_reporter(FatalReporter reporter);

// Marks the calling thread as the one that writes the fatal report: true for the first caller.
// A second call from the same thread (a fault inside the report) is false, so the caller ends
// the process at once; a call from any other thread waits for the first one to end it.
bool enter_fatal_report();

}  // namespace harness::platform
