// The process's environment on Windows: the UTF-16 command line and variables, converted to
// UTF-8.

#include <windows.h>

// After windows.h, whose declarations it uses.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/descriptor_io.hpp"
#include "platform/environment.hpp"
#include "platform/termination_request.hpp"
#include "platform/utf8.hpp"
#include "platform/wide_text.hpp"

namespace harness::platform {

namespace {

// Standard output as write_stdout sees it: a private copy once kept, else null.
std::atomic<HANDLE> g_private_stdout{nullptr};

HANDLE handle_of(DWORD which) {
    if (HANDLE copy = g_private_stdout.load(); which == STD_OUTPUT_HANDLE && copy != nullptr)
        return copy;
    return GetStdHandle(which);
}

// What tells the report's handle apart from one put in its place. A test may close the handle
// and open its own file, which can get the freed value, or put another handle in standard
// output's place. Where the system names the object behind the handle (a file, and under Wine
// any handle inherited from the host) that name is compared; elsewhere (a console, a pipe on
// Windows itself) only the handle's value and the kind of object can be.
struct HandleIdentity {
    HANDLE handle = nullptr;
    DWORD type = FILE_TYPE_UNKNOWN;
    bool has_file_id = false;
    std::uint64_t volume = 0;
    std::uint64_t id_low = 0;
    std::uint64_t id_high = 0;
};

bool same_object(const HandleIdentity& a, const HandleIdentity& b) {
    if (a.type != b.type || a.has_file_id != b.has_file_id) return false;
    if (!a.has_file_id) return a.handle == b.handle;
    return a.volume == b.volume && a.id_low == b.id_low && a.id_high == b.id_high;
}

// The 128-bit identifier where the file system has one, else the volume and the file's index.
void add_file_id(HANDLE handle, HandleIdentity& identity) {
    if (FILE_ID_INFO id{}; GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
        identity.has_file_id = true;
        identity.volume = id.VolumeSerialNumber;
        std::memcpy(&identity.id_low, id.FileId.Identifier, sizeof identity.id_low);
        std::memcpy(&identity.id_high, id.FileId.Identifier + sizeof identity.id_low,
                    sizeof identity.id_high);
    } else if (BY_HANDLE_FILE_INFORMATION file{}; GetFileInformationByHandle(handle, &file)) {
        identity.has_file_id = true;
        identity.volume = file.dwVolumeSerialNumber;
        identity.id_low = (std::uint64_t{file.nFileIndexHigh} << 32) | file.nFileIndexLow;
    }
}

// Absent when the handle is closed or was never good.
std::optional<HandleIdentity> identity_of(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::nullopt;
    SetLastError(ERROR_SUCCESS);
    const DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != ERROR_SUCCESS) return std::nullopt;
    HandleIdentity identity{.handle = handle, .type = type};
    add_file_id(handle, identity);
    return identity;
}

// The report's handle as its first write found it. Each part is an atomic of its own, as the
// fatal report reads them beside other threads.
std::atomic<bool> g_report_identity_known{false};
std::atomic<HANDLE> g_report_handle{nullptr};
std::atomic<DWORD> g_report_type{FILE_TYPE_UNKNOWN};
std::atomic<bool> g_report_has_file_id{false};
std::atomic<std::uint64_t> g_report_volume{0};
std::atomic<std::uint64_t> g_report_id_low{0};
std::atomic<std::uint64_t> g_report_id_high{0};

// Whether `handle` is still the report's. A handle that was never good is left to the write to
// fail on.
bool still_the_report_handle(HANDLE handle) {
    const std::optional<HandleIdentity> now = identity_of(handle);
    if (!g_report_identity_known.load()) {
        if (!now) return true;
        g_report_handle.store(now->handle);
        g_report_type.store(now->type);
        g_report_has_file_id.store(now->has_file_id);
        g_report_volume.store(now->volume);
        g_report_id_low.store(now->id_low);
        g_report_id_high.store(now->id_high);
        g_report_identity_known.store(true);
        return true;
    }
    const HandleIdentity known{.handle = g_report_handle.load(),
                               .type = g_report_type.load(),
                               .has_file_id = g_report_has_file_id.load(),
                               .volume = g_report_volume.load(),
                               .id_low = g_report_id_low.load(),
                               .id_high = g_report_id_high.load()};
    return now && same_object(*now, known);
}

// A console reads the bytes written to it in its code page, never as UTF-8; given UTF-16 it
// shows the characters themselves.
struct ConsoleStream {
    std::mutex lock;
    std::string unfinished;  // the start of a sequence whose end a later write brings
};

ConsoleStream& console_stream(DWORD which) {
    static ConsoleStream output;
    static ConsoleStream error;
    return which == STD_OUTPUT_HANDLE ? output : error;
}

Status write_wide_to_console(HANDLE console, std::wstring_view text) {
    // Small pieces, as older consoles refuse long ones; a surrogate pair stays in one piece.
    constexpr std::size_t kPiece = 8192;
    while (!text.empty()) {
        std::size_t length = std::min(text.size(), kPiece);
        if (length < text.size() && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF)
            --length;
        DWORD written = 0;
        if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(length), &written, nullptr))
            return Error::last_os_error();
        if (written == 0)
            return Error::with_message(ErrorKind::WriteZero, "failed to write whole buffer");
        text.remove_prefix(written);
    }
    return {};
}

Status write_to_console(HANDLE console, ConsoleStream& stream, std::string_view text) {
    const std::lock_guard guard(stream.lock);
    std::string whole = std::exchange(stream.unfinished, {});
    whole.append(text);
    const std::size_t held = unfinished_utf8_tail(whole);
    stream.unfinished = whole.substr(whole.size() - held);
    whole.resize(whole.size() - held);
    return write_wide_to_console(console, to_wide_lossy(whole));
}

Status write_all_to(DWORD which, std::string_view text) {
    HANDLE handle = handle_of(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return Error::from_os_code(ERROR_INVALID_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) return write_to_console(handle, console_stream(which), text);
    return write_all_to_descriptor(reinterpret_cast<std::intptr_t>(handle), text);
}

std::string from_ansi(const char* text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 1) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return to_utf8(wide).value_or(std::string(text));
}

}  // namespace

// An argument that is not valid UTF-16 is converted lossily (U+FFFD), so that the vector keeps
// its positions.
Result<std::vector<std::string>> argument_vector() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return Error::last_os_error();
    for (int i = 0; i < count; ++i) {
        const std::wstring_view argument(wide[i]);
        std::optional<std::string> text = to_utf8(argument);
        if (!text) {
            std::string lossy;
            for (wchar_t unit : argument) {
                const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
                lossy += surrogate ? std::string("\xEF\xBF\xBD")
                                   : to_utf8(std::wstring_view(&unit, 1)).value_or("\xEF\xBF\xBD");
            }
            text = std::move(lossy);
        }
        arguments.push_back(std::move(*text));
    }
    LocalFree(wide);
    return arguments;
}

// main receives a copy of the C runtime's arguments, __argv, which are the command line split as
// CommandLineToArgvW splits it, in the ANSI code page. So each argument of main that matches the
// next unused one of __argv (a program drops or shifts arguments, it does not reorder them) is
// taken from the same position of the UTF-16 split, exactly. Any other is read in the ANSI code
// page, lossily where a character has no form there.
Result<std::vector<std::string>> argument_vector(int argc, const char* const* argv) {
    Result<std::vector<std::string>> exact = argument_vector();
    if (!exact) return exact.error();
    const bool same_split = __argv != nullptr && exact->size() == static_cast<std::size_t>(__argc);
    std::vector<std::string> arguments;
    int next = 0;
    for (int i = 0; argv != nullptr && i < argc && argv[i] != nullptr; ++i) {
        int match = next;
        while (same_split && match < __argc && std::strcmp(__argv[match], argv[i]) != 0) ++match;
        if (same_split && match < __argc) {
            arguments.push_back((*exact)[static_cast<std::size_t>(match)]);
            next = match + 1;
        } else {
            arguments.push_back(from_ansi(argv[i]));
        }
    }
    return arguments;
}

std::optional<std::string> env_var(std::string_view name) {
    if (name.empty() || name.find('=') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::optional<std::wstring> wide_name = to_wide(name);
    if (!wide_name) return std::nullopt;
    std::wstring value(256, L'\0');
    while (true) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(wide_name->c_str(), value.data(),
                                                     static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        if (length < value.size()) {
            value.resize(length);
            return to_utf8(value);
        }
        value.resize(length);
    }
}

std::uint32_t process_id() {
    return GetCurrentProcessId();
}

std::size_t logical_processors() {
    return GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
}

bool stdout_is_terminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void write_standard_streams_as_bytes() {
    (void)_setmode(_fileno(stdout), _O_BINARY);
    (void)_setmode(_fileno(stderr), _O_BINARY);
}

Status write_stdout(std::string_view text) {
    if (!still_the_report_handle(handle_of(STD_OUTPUT_HANDLE)))
        return Error::with_message(ErrorKind::Other, std::string(kReportOutputTaken));
    return write_all_to(STD_OUTPUT_HANDLE, text);
}

Status write_stderr(std::string_view text) {
    return write_all_to(STD_ERROR_HANDLE, text);
}

Status write_shared_stdout(std::string_view text) {
    HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return Error::from_os_code(ERROR_INVALID_HANDLE);
    return write_all_to_descriptor(reinterpret_cast<std::intptr_t>(handle), text);
}

Status keep_stdout_private() {
    std::fflush(stdout);
    HANDLE process = GetCurrentProcess();
    HANDLE copy = nullptr;
    if (!DuplicateHandle(process, GetStdHandle(STD_OUTPUT_HANDLE), process, &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return Error::last_os_error();
    if (!SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE))) {
        Error error = Error::last_os_error();
        CloseHandle(copy);
        return error;
    }
    // The C runtime's descriptor 1 follows, for printf and the like.
    _dup2(_fileno(stderr), _fileno(stdout));
    g_private_stdout.store(copy);
    // The report's handle is the copy from now on: its first write there records it.
    g_report_identity_known.store(false);
    return {};
}

void write_signal_safe(StandardStream stream, const char* data, std::size_t size) {
    HANDLE handle =
        handle_of(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (stream == StandardStream::output && !still_the_report_handle(handle)) return;
    DWORD written = 0;
    std::size_t done = 0;
    while (done < size &&
           WriteFile(handle, data + done, static_cast<DWORD>(size - done), &written, nullptr) &&
           written > 0)
        done += written;
}

void call_at_exit(void (*handler)()) {
    std::atexit(handler);
}

// Not _exit: it ends through ExitProcess, which runs every library's detach routine beside the
// threads it has just cut off; under Wine such an end at times stalls until Wine kills the
// process (SIGKILL), which then loses its status.
void exit_now(int status) {
    hold_exit_while_terminating();
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    _exit(status);
}

}  // namespace harness::platform
