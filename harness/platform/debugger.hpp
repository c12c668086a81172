#pragma once
// A debugger attached to this process, and stopping in it.

namespace harness::platform {

// Whether a debugger traces this process now (on Linux: any tracer, as /proc tells).
bool debugger_attached();

// Stops the calling thread in the attached debugger, which may then continue it: a trap
// signal on POSIX systems, a breakpoint exception on Windows. REQUIRES: debugger_attached(),
// since without a debugger the trap would end the process.
void break_into_debugger();

}  // namespace harness::platform
