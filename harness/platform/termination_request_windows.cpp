// Termination requests on Windows: the console control handler already runs on a thread of its
// own; it runs the cleanup and then ends the process itself with STATUS_CONTROL_C_EXIT, the
// status Windows gives a console program that Ctrl-C ends. Handing the event on to the default
// handler instead would leave the status to it, and Wine's default handler ends with 0: a run
// ended by a CI time-out would read as a pass.

#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/termination_request.hpp"

namespace harness::platform {
namespace {

std::atomic<bool> g_terminating{false};

const char* request_name(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            return "SIGINT";
        case CTRL_BREAK_EVENT:
            return "SIGBREAK";
        default:
            return "SIGTERM";
    }
}

BOOL WINAPI on_console_event(DWORD event) {
    g_terminating = true;
    static std::once_flag once;
    std::call_once(once, [event] { run_termination_cleanups(request_name(event)); });
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

}  // namespace

void hold_exit_while_terminating() {
    while (g_terminating) Sleep(INFINITE);
}

void on_termination_request(void (*cleanup)()) {
    if (!keep_termination_cleanup(cleanup)) return;
    static std::once_flag once;
    std::call_once(once, [] { SetConsoleCtrlHandler(on_console_event, TRUE); });
}

}  // namespace harness::platform
