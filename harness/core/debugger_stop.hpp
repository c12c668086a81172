#pragma once
// With HARNESS_BREAK_ON_FAILURE=1 and a debugger attached, every failure the harness reports
// (a panic that is not expected by assert_panics, a failed check) stops in the debugger right
// after its report, with the failing test's frames on the stack. Without a debugger the
// setting changes nothing.

namespace harness {

void stop_in_debugger_when_asked();

}  // namespace harness
