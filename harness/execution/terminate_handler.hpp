#pragma once
// What happens when a panic cannot unwind (a panic thrown out of a destructor while another
// unwinds, or out of a noexcept function): the process ends at once, but the output that the
// thread had captured is not lost.
//
//   install_unwind_failure_handler();  // once, before the first test, when capture is on
//
// The handler runs on the thread that could not unwind. When that thread has a capture, it
// turns it off, writes what it held to standard output (skipped when the buffer's lock is
// poisoned) and then the thread's latest panic report, with its note or trace, to standard
// error: that report appears there alone, not also in the captured output. A thread without a
// capture belongs to no test (a library's own thread): its report is on standard error
// already, and the handler adds the line that names the tests still running. Then it aborts. For
// an exception that is not a panic, the previous handler takes over after the captured output
// was written, so its own account of the exception is kept.

#include <string>

namespace harness {

// "error: a thread that belongs to no test panicked, ...; tests running: `a`, `b`\n".
std::string outside_test_panic_line();

// Sets the handler with std::set_terminate; later calls do nothing.
void install_unwind_failure_handler();

}  // namespace harness
