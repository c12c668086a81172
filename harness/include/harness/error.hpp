#pragma once
// The error value of every fallible operation in the harness and its platform layer.
//
// An Error is one of four shapes, each with its own debugging form:
//
//   Error::os(2, "No such file or directory")
//       Os { code: 2, kind: NotFound, message: "No such file or directory" }
//   Error::simple(ErrorKind::BrokenPipe)
//       Kind(BrokenPipe)
//   Error::with_message(ErrorKind::WriteZero, "failed to write whole buffer")
//       Error { kind: WriteZero, message: "failed to write whole buffer" }
//   Error::custom(ErrorKind::Other, inner)
//       Custom { kind: Other, error: <inner's form> }
//
// and a display form for sentences ("No such file or directory (os error 2)").

#include <string>
#include <string_view>

namespace harness {

enum class ErrorKind {
    NotFound,
    PermissionDenied,
    ConnectionRefused,
    ConnectionReset,
    BrokenPipe,
    AlreadyExists,
    WouldBlock,
    NotADirectory,
    IsADirectory,
    DirectoryNotEmpty,
    ReadOnlyFilesystem,
    StorageFull,
    InvalidInput,
    InvalidData,
    TimedOut,
    WriteZero,
    Interrupted,
    Unsupported,
    UnexpectedEof,
    OutOfMemory,
    ArgumentListTooLong,
    Other,
};

// "NotFound", "BrokenPipe", ...
std::string_view error_kind_name(ErrorKind kind);
// "entity not found", "broken pipe", ...: the sentence a kind-only error displays.
std::string_view error_kind_description(ErrorKind kind);
// The category of a system error number (errno on POSIX, GetLastError on Windows).
ErrorKind error_kind_of_os_code(int code);

class Error {
  public:
    enum class Shape { os, simple, with_message, custom };

    Error() = default;
    Error(const Error& other);
    Error(Error&& other) noexcept;
    Error& operator=(const Error& other);
    Error& operator=(Error&& other) noexcept;
    ~Error();

    static Error os(int code, std::string message);
    // The last system error of the calling thread, with the system's description.
    static Error last_os_error();
    static Error from_os_code(int code);
    static Error simple(ErrorKind kind);
    static Error with_message(ErrorKind kind, std::string message);
    static Error custom(ErrorKind kind, Error inner);

    Shape shape() const { return shape_; }
    ErrorKind kind() const { return kind_; }
    int os_code() const { return code_; }  // 0 unless shape() is os
    const std::string& message() const { return message_; }
    const Error* inner() const { return inner_; }

    std::string debug_form() const;
    std::string display_form() const;

  private:
    Shape shape_ = Shape::simple;
    ErrorKind kind_ = ErrorKind::Other;
    int code_ = 0;
    std::string message_;
    const Error* inner_ = nullptr;  // owned: copied with the error, freed with it
};

inline std::string debug_form(const Error& error) {
    return error.debug_form();
}

}  // namespace harness
