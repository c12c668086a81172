// The portable part of Error: its shapes and the names and sentences of its kinds.

#include "harness/error.hpp"

#include <utility>

namespace harness {

namespace {

// Both views point at string literals, so they stay valid for the whole run and can be handed out
// without copying.
struct KindTexts {
    std::string_view name;
    std::string_view description;
};

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a kind added without its texts. A value outside the enumeration leaves the switch and gets
// the same texts as Other.
KindTexts texts_of(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::NotFound:
            return {"NotFound", "entity not found"};
        case ErrorKind::PermissionDenied:
            return {"PermissionDenied", "permission denied"};
        case ErrorKind::ConnectionRefused:
            return {"ConnectionRefused", "connection refused"};
        case ErrorKind::ConnectionReset:
            return {"ConnectionReset", "connection reset"};
        case ErrorKind::BrokenPipe:
            return {"BrokenPipe", "broken pipe"};
        case ErrorKind::AlreadyExists:
            return {"AlreadyExists", "entity already exists"};
        case ErrorKind::WouldBlock:
            return {"WouldBlock", "operation would block"};
        case ErrorKind::NotADirectory:
            return {"NotADirectory", "not a directory"};
        case ErrorKind::IsADirectory:
            return {"IsADirectory", "is a directory"};
        case ErrorKind::DirectoryNotEmpty:
            return {"DirectoryNotEmpty", "directory not empty"};
        case ErrorKind::ReadOnlyFilesystem:
            return {"ReadOnlyFilesystem", "read-only filesystem or storage medium"};
        case ErrorKind::StorageFull:
            return {"StorageFull", "no storage space"};
        case ErrorKind::InvalidInput:
            return {"InvalidInput", "invalid input parameter"};
        case ErrorKind::InvalidData:
            return {"InvalidData", "invalid data"};
        case ErrorKind::TimedOut:
            return {"TimedOut", "timed out"};
        case ErrorKind::WriteZero:
            return {"WriteZero", "failed to write whole buffer"};
        case ErrorKind::Interrupted:
            return {"Interrupted", "operation interrupted"};
        case ErrorKind::Unsupported:
            return {"Unsupported", "unsupported"};
        case ErrorKind::UnexpectedEof:
            return {"UnexpectedEof", "unexpected end of file"};
        case ErrorKind::OutOfMemory:
            return {"OutOfMemory", "out of memory"};
        case ErrorKind::ArgumentListTooLong:
            return {"ArgumentListTooLong", "argument list too long"};
        case ErrorKind::Other:
            break;
    }
    return {"Other", "other error"};
}

}  // namespace

std::string_view error_kind_name(ErrorKind kind) {
    return texts_of(kind).name;
}

std::string_view error_kind_description(ErrorKind kind) {
    return texts_of(kind).description;
}

// The kind is not a parameter: it is derived from the code by the platform's own mapping, so the
// two cannot disagree. The message is kept as given, and the callers that want the system's
// wording look it up first.
Error Error::os(int code, std::string message) {
    Error error;
    error.shape_ = Shape::os;
    error.kind_ = error_kind_of_os_code(code);
    error.code_ = code;
    error.message_ = std::move(message);
    return error;
}

// Code, message and inner error keep their defaults; the readable sentence for such an error comes
// from error_kind_description.
Error Error::simple(ErrorKind kind) {
    Error error;
    error.shape_ = Shape::simple;
    error.kind_ = kind;
    return error;
}

// Copies the whole chain: each inner error is copied by this same constructor until one has no
// inner error. Two errors therefore never own the same inner object, which both destructors would
// delete.
Error::Error(const Error& other)
    : shape_(other.shape_),
      kind_(other.kind_),
      code_(other.code_),
      message_(other.message_),
      inner_(other.inner_ ? new Error(*other.inner_) : nullptr) {}

// Ownership of the inner error passes over and the source is left with null, so its destructor
// deletes nothing. The source keeps its shape, so a moved-from custom error has no inner error.
Error::Error(Error&& other) noexcept
    : shape_(other.shape_),
      kind_(other.kind_),
      code_(other.code_),
      message_(std::move(other.message_)),
      inner_(std::exchange(other.inner_, nullptr)) {}

Error& Error::operator=(const Error& other) {
    // The full copy is made before the move assignment deletes anything, so an allocation that
    // throws leaves this error as it was.
    if (this != &other) *this = Error(other);
    return *this;
}

Error& Error::operator=(Error&& other) noexcept {
    if (this != &other) {
        // The old chain is freed before its pointer is overwritten, or it would leak. The
        // self-check above matters here: without it, self-assignment would delete the chain it is
        // about to take.
        delete inner_;
        shape_ = other.shape_;
        kind_ = other.kind_;
        code_ = other.code_;
        message_ = std::move(other.message_);
        inner_ = std::exchange(other.inner_, nullptr);
    }
    return *this;
}

// Deleting the inner error runs this destructor for it in turn, which frees the chain to its end;
// null is a no-op.
Error::~Error() {
    delete inner_;
}

Error Error::with_message(ErrorKind kind, std::string message) {
    Error error;
    error.shape_ = Shape::with_message;
    error.kind_ = kind;
    error.message_ = std::move(message);
    return error;
}

// The inner error is taken by value and moved to the heap, where the new error owns it. A caller
// that passes a named error keeps its own copy.
Error Error::custom(ErrorKind kind, Error inner) {
    Error error;
    error.shape_ = Shape::custom;
    error.kind_ = kind;
    error.inner_ = new Error(std::move(inner));
    return error;
}

}  // namespace harness
