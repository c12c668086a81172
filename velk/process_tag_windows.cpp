// Process tags on Windows: the start is the process's creation time in 100-ns intervals.

#include <windows.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "process_tag.hpp"

namespace velk {

namespace {

std::optional<std::uint64_t> creation_time(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 bits is
    // undefined. High 1 and low 5 give 4294967301.
    return (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not a digit, so the end check is what
    // rejects the "2-3" left over from "1-2-3". A value too large for 64 bits sets the error.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

std::string own_process_tag() {
    const std::optional<std::uint64_t> start = creation_time(GetCurrentProcess());
    if (!start) return {};
    return std::to_string(GetCurrentProcessId()) + "-" + std::to_string(*start);
}

bool process_tag_running(std::string_view tag) {
    const auto dash = tag.find('-');
    if (dash == std::string_view::npos) return true;
    const std::optional<std::uint64_t> id = number(tag.substr(0, dash));
    const std::optional<std::uint64_t> start = number(tag.substr(dash + 1));
    // The cast below keeps only 32 bits, so without this bound the id 4294967297 would ask about
    // process 1.
    if (!id || !start || *id > MAXDWORD) return true;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                 static_cast<DWORD>(*id));
    // OpenProcess reports ERROR_INVALID_PARAMETER for an id that names no process; another
    // failure, such as denied access, proves nothing and counts as running.
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    // An ended process can still be opened while someone holds a handle to it. The wait of zero
    // times out only while it runs, and the creation time rules out a reused id.
    const bool running =
        WaitForSingleObject(process, 0) == WAIT_TIMEOUT && creation_time(process) == start;
    CloseHandle(process);
    return running;
}

}  // namespace velk
