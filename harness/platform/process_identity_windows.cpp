// Process identities on Windows: the creation time that GetProcessTimes reports.

#include <windows.h>

#include <optional>

#include "platform/process_identity.hpp"

namespace harness::platform {

namespace {

// Joins the two 32-bit halves into one 64-bit count; absent when the query fails.
std::optional<std::uint64_t> creation_time(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
    return (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

}  // namespace

ProcessIdentity own_process_identity() {
    return {GetCurrentProcessId(), creation_time(GetCurrentProcess()).value_or(0)};
}

bool is_running(const ProcessIdentity& process) {
    // The cast below would cut a larger id to 32 bits, and it could then name an unrelated
    // process.
    if (process.id > MAXDWORD) return false;
    HANDLE handle = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                static_cast<DWORD>(process.id));
    // OpenProcess fails with this code when no process has the id; other failures, such as denied
    // access, count as running.
    if (handle == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    // A process handle becomes signalled at exit, so a zero wait that times out means it still
    // runs.
    const bool running = WaitForSingleObject(handle, 0) == WAIT_TIMEOUT &&
                         creation_time(handle).value_or(process.start) == process.start;
    CloseHandle(handle);
    return running;
}

}  // namespace harness::platform
