/*
 * Asks Windows for an attached debugger and raises its breakpoint exception.
 */
#include <windows.h>

#include "platform/debugger.hpp"

namespace harness::platform {

bool debugger_attached() {
    return IsDebuggerPresent() != 0;
}

void break_into_debugger() {
    DebugBreak();
}

}  // namespace harness::platform
