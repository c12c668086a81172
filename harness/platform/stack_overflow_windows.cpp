// Fatal ends on Windows: a vectored exception handler that sees the system's stack-overflow
// exception on the thread that overflowed, reports it and ends the process (the thread keeps a
// reserve of stack, SetThreadStackGuarantee, so that the handler has room to write the report).
// The unhandled-exception filter gives the other fatal exceptions, and a C runtime handler
// abort()'s SIGABRT, to the fatal reporter before the process ends as the system would end it.

#include <windows.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "platform/environment.hpp"
#include "platform/fatal_signal.hpp"
#include "platform/overflow_report_text.hpp"
#include "platform/stack_overflow.hpp"
#include "platform/thread.hpp"

namespace harness::platform {
namespace {

constexpr ULONG kHandlerReserveBytes = 64 * 1024;

// What the handler reads; filled once, by the thread itself, at preparation.
struct OverflowInfo {
    bool prepared = false;
    char name[kOverflowNameBytes] = {};
    std::size_t name_length = 0;
    std::uint64_t id = 0;
};

thread_local OverflowInfo t_info;

struct FatalException {
    DWORD code;
    std::string_view name;
};
constexpr std::array<FatalException, 8> kFatalExceptions = {{
    {EXCEPTION_ACCESS_VIOLATION, "EXCEPTION_ACCESS_VIOLATION"},
    {EXCEPTION_IN_PAGE_ERROR, "EXCEPTION_IN_PAGE_ERROR"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {EXCEPTION_PRIV_INSTRUCTION, "EXCEPTION_PRIV_INSTRUCTION"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {EXCEPTION_INT_OVERFLOW, "EXCEPTION_INT_OVERFLOW"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
}};

std::atomic<FatalReporter> g_reporter{nullptr};
// The thread writing a fatal report, 0 while none is.
std::atomic<DWORD> g_reporting_thread{0};

std::string_view thread_name() {
    return t_info.prepared ? std::string_view(t_info.name, t_info.name_length) : "<unknown>";
}

void report_fatal(std::string_view name) {
    if (!enter_fatal_report()) return;
    if (FatalReporter reporter = g_reporter.load(); reporter != nullptr)
        reporter({name, thread_name(), current_thread_id()});
}

// abort() raises SIGABRT, whose default action ends the process with status 3 through _exit;
// after the report the process ends at once with that status instead, as the other fatal ends
// do (see exit_now for why not through _exit).
constexpr UINT kAbortStatus = 3;

void on_abort(int) {
    report_fatal("SIGABRT");
    TerminateProcess(GetCurrentProcess(), kAbortStatus);
}

// Runs on what is left of the overflowed stack: only stack buffers and WriteFile.
void write_overflow_report(const OverflowInfo& info) {
    const OverflowReportText report(std::string_view(info.name, info.name_length), info.id);
    write_signal_safe(StandardStream::error, report.data(), report.size());
}

// After the report the process ends at once with the exception's code, as the system ends it
// for an unhandled overflow: a thread without stack cannot go on, and the system's handling of
// an unhandled exception (a debugger, an error-report dialog) may wait for a user.
LONG CALLBACK on_exception(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW || !t_info.prepared)
        return EXCEPTION_CONTINUE_SEARCH;
    write_overflow_report(t_info);
    TerminateProcess(GetCurrentProcess(), EXCEPTION_STACK_OVERFLOW);
    return EXCEPTION_CONTINUE_SEARCH;
}

// Sees only what no handler took: an exception that the system or a library handles as part
// of its work (a probe of memory, say) never ends the process here.
LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* exception) {
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    for (const FatalException& fatal : kFatalExceptions) {
        if (fatal.code != code) continue;
        report_fatal(fatal.name);
        TerminateProcess(GetCurrentProcess(), code);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void install_stack_overflow_handler() {
    static std::once_flag once;
    std::call_once(once, [] {
        AddVectoredExceptionHandler(1, on_exception);
        SetUnhandledExceptionFilter(on_unhandled_exception);
        signal(SIGABRT, on_abort);
    });
    prepare_thread_for_overflow_reports();
}

void prepare_thread_for_overflow_reports() {
    if (t_info.prepared) return;
    ULONG reserve = kHandlerReserveBytes;
    SetThreadStackGuarantee(&reserve);
    const std::string_view name = current_thread_name().value_or("<unknown>");
    t_info.name_length = std::min(name.size(), kOverflowNameBytes);
    name.copy(t_info.name, t_info.name_length);
    t_info.id = current_thread_id();
    t_info.prepared = true;
}

void set_fatal_reporter(FatalReporter reporter) {
    g_reporter.store(reporter);
}

bool enter_fatal_report() {
    const DWORD self = GetCurrentThreadId();
    DWORD reporting = 0;
    if (g_reporting_thread.compare_exchange_strong(reporting, self)) return true;
    if (reporting == self) return false;
    for (;;) Sleep(INFINITE);
}

}  // namespace harness::platform
