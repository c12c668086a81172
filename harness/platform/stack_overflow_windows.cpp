// Stack overflow reports on Windows: a vectored exception handler that sees the system's
// stack-overflow exception on the thread that overflowed, reports it and ends the process. The
// thread keeps a reserve of stack (SetThreadStackGuarantee) so that the handler has room to write
// the report.

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "platform/environment.hpp"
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

}  // namespace

void install_stack_overflow_handler() {
    static std::once_flag once;
    std::call_once(once, [] { AddVectoredExceptionHandler(1, on_exception); });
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

}  // namespace harness::platform
