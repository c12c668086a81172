// System error codes on Windows (GetLastError values): their kinds and the system's
// descriptions of them.

#include <windows.h>

#include <string>

#include "harness/error.hpp"
#include "platform/wide_text.hpp"

namespace harness {

namespace {

// The system's sentence for the code, without the line end it carries.
std::string os_description(int code) {
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // through the buffer argument, which is why a pointer to the pointer is cast to wchar_t*.
    // FORMAT_MESSAGE_IGNORE_INSERTS leaves placeholders such as %1 as they are, since no arguments
    // are supplied for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : L"";
    // The text has been copied by now; the system's buffer comes from LocalAlloc and must go back
    // through LocalFree.
    if (buffer != nullptr) LocalFree(buffer);
    // For example, "Access is denied.\r\n" becomes "Access is denied."
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    std::optional<std::string> narrow = platform::to_utf8(text);
    // Covers a code the system has no sentence for as well as a sentence that does not convert to
    // UTF-8, so the message is never empty.
    if (!narrow || narrow->empty()) return "Unknown error " + std::to_string(code);
    return *narrow;
}

}  // namespace

ErrorKind error_kind_of_os_code(int code) {
    // The system's constants are unsigned; the cast restores the DWORD that last_os_error turned
    // into an int.
    switch (static_cast<DWORD>(code)) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_MOD_NOT_FOUND:
            return ErrorKind::NotFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_PRIVILEGE_NOT_HELD:
            return ErrorKind::PermissionDenied;
        case WSAECONNREFUSED:
            return ErrorKind::ConnectionRefused;
        case WSAECONNRESET:
            return ErrorKind::ConnectionReset;
        case ERROR_BROKEN_PIPE:
        // Writing to a pipe whose other end is closing reports ERROR_NO_DATA, hence its place
        // among the broken pipes.
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED:
            return ErrorKind::BrokenPipe;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return ErrorKind::AlreadyExists;
        case WSAEWOULDBLOCK:
            return ErrorKind::WouldBlock;
        case ERROR_DIRECTORY:
            return ErrorKind::NotADirectory;
        case ERROR_DIR_NOT_EMPTY:
            return ErrorKind::DirectoryNotEmpty;
        case ERROR_WRITE_PROTECT:
            return ErrorKind::ReadOnlyFilesystem;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ErrorKind::StorageFull;
        case ERROR_INVALID_PARAMETER:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return ErrorKind::InvalidInput;
        case ERROR_TIMEOUT:
        case ERROR_SEM_TIMEOUT:
        case WAIT_TIMEOUT:
            return ErrorKind::TimedOut;
        case ERROR_OPERATION_ABORTED:
            return ErrorKind::Interrupted;
        case ERROR_CALL_NOT_IMPLEMENTED:
        case ERROR_NOT_SUPPORTED:
            return ErrorKind::Unsupported;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ErrorKind::OutOfMemory;
        case ERROR_FILENAME_EXCED_RANGE:
            return ErrorKind::InvalidInput;
        // The kind is coarse here, but Error::os still stores the exact code.
        default:
            return ErrorKind::Other;
    }
}

Error Error::from_os_code(int code) {
    return os(code, os_description(code));
}

Error Error::last_os_error() {
    // GetLastError is read before from_os_code runs, because the description lookup makes system
    // calls that can replace the value.
    return from_os_code(static_cast<int>(GetLastError()));
}

}  // namespace harness
