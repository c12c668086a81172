// Termination requests on Windows: the console control handler already runs on a thread of its
// own; it runs the cleanup and then hands the event on to the default handler, which ends the
// process.

#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/termination_request.hpp"

namespace harness::platform {
namespace {

void (*g_cleanup)() = nullptr;
std::atomic<bool> g_terminating{false};

BOOL WINAPI on_console_event(DWORD) {
    g_terminating = true;
    static std::once_flag once;
    std::call_once(once, [] { g_cleanup(); });
    return FALSE;
}

}  // namespace

void hold_exit_while_terminating() {
    while (g_terminating) Sleep(INFINITE);
}

void on_termination_request(void (*cleanup)()) {
    static std::once_flag once;
    std::call_once(once, [cleanup] {
        g_cleanup = cleanup;
        SetConsoleCtrlHandler(on_console_event, TRUE);
    });
}

}  // namespace harness::platform
