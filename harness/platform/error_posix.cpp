// System error numbers on POSIX: their kinds and the C library's descriptions of them.

#include <cerrno>
#include <cstring>

#include "harness/error.hpp"

namespace harness {

namespace {

// strerror_r comes in two flavours: the XSI one returns a status and fills the buffer, the
// GNU one returns the text (which may or may not be the buffer). Overloading picks the right
// reading for whichever the C library declares.
[[maybe_unused]] const char* description_from(int status, const char* buffer) {
    return status == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* description_from(const char* text, const char*) {
    return text;
}

std::string os_description(int code) {
    char buffer[256] = {};
    const char* text = description_from(strerror_r(code, buffer, sizeof buffer), buffer);
    if (text == nullptr || *text == '\0') return "Unknown error " + std::to_string(code);
    return text;
}

}  // namespace

ErrorKind error_kind_of_os_code(int code) {
    // These pairs may share one number, so they cannot be cases of the switch.
    if (code == EAGAIN || code == EWOULDBLOCK) return ErrorKind::WouldBlock;
    if (code == EOPNOTSUPP || code == ENOTSUP) return ErrorKind::Unsupported;
    switch (code) {
        case ENOENT:
            return ErrorKind::NotFound;
        case EACCES:
        case EPERM:
            return ErrorKind::PermissionDenied;
        case ECONNREFUSED:
            return ErrorKind::ConnectionRefused;
        case ECONNRESET:
            return ErrorKind::ConnectionReset;
        case EPIPE:
            return ErrorKind::BrokenPipe;
        case EEXIST:
            return ErrorKind::AlreadyExists;
        case ENOTDIR:
            return ErrorKind::NotADirectory;
        case EISDIR:
            return ErrorKind::IsADirectory;
        case ENOTEMPTY:
            return ErrorKind::DirectoryNotEmpty;
        case EROFS:
            return ErrorKind::ReadOnlyFilesystem;
        case ENOSPC:
            return ErrorKind::StorageFull;
        case EINVAL:
            return ErrorKind::InvalidInput;
        case ETIMEDOUT:
            return ErrorKind::TimedOut;
        case EINTR:
            return ErrorKind::Interrupted;
        case ENOSYS:
            return ErrorKind::Unsupported;
        case ENOMEM:
            return ErrorKind::OutOfMemory;
        case E2BIG:
            return ErrorKind::ArgumentListTooLong;
        default:
            return ErrorKind::Other;
    }
}

Error Error::from_os_code(int code) {
    return os(code, os_description(code));
}

Error Error::last_os_error() {
    return from_os_code(errno);
}

}  // namespace harness
