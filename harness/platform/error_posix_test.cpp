/*
 * Checks how POSIX error numbers become Error values. A table drives error_kind_of_os_code
 * directly, and the other tests build errors from a code, from a code with a given message, and
 * from errno after a call that really fails. The expected messages are the C library's English
 * texts.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "harness/error.hpp"

namespace harness {
namespace {

struct CodeCase {
    int code;
    ErrorKind kind;
};

// EAGAIN and EWOULDBLOCK may be the same number, in which case one of the rows just repeats the
// other. The last four rows cover the fallback: two real codes with no kind of their own, zero,
// and a number no system error uses.
const CodeCase kCodes[] = {
    {ENOENT, ErrorKind::NotFound},
    {EACCES, ErrorKind::PermissionDenied},
    {EPERM, ErrorKind::PermissionDenied},
    {ECONNREFUSED, ErrorKind::ConnectionRefused},
    {ECONNRESET, ErrorKind::ConnectionReset},
    {EPIPE, ErrorKind::BrokenPipe},
    {EEXIST, ErrorKind::AlreadyExists},
    {EAGAIN, ErrorKind::WouldBlock},
    {EWOULDBLOCK, ErrorKind::WouldBlock},
    {ENOTDIR, ErrorKind::NotADirectory},
    {EISDIR, ErrorKind::IsADirectory},
    {ENOTEMPTY, ErrorKind::DirectoryNotEmpty},
    {EROFS, ErrorKind::ReadOnlyFilesystem},
    {ENOSPC, ErrorKind::StorageFull},
    {EINVAL, ErrorKind::InvalidInput},
    {ETIMEDOUT, ErrorKind::TimedOut},
    {EINTR, ErrorKind::Interrupted},
    {ENOSYS, ErrorKind::Unsupported},
    {EOPNOTSUPP, ErrorKind::Unsupported},
    {ENOMEM, ErrorKind::OutOfMemory},
    {E2BIG, ErrorKind::ArgumentListTooLong},
    {EBADF, ErrorKind::Other},
    {ELOOP, ErrorKind::Other},
    {0, ErrorKind::Other},
    {99999, ErrorKind::Other},
};

TEST(ErrorPosixTest, SystemErrorNumbersMapToKinds) {
    for (const CodeCase& entry : kCodes)
        EXPECT_EQ(error_kind_of_os_code(entry.code), entry.kind) << "errno " << entry.code;
}

TEST(ErrorPosixTest, OsErrorCarriesCodeKindAndTheSystemDescription) {
    Error error = Error::from_os_code(ENOENT);
    EXPECT_EQ(error.shape(), Error::Shape::os);
    // The literal 2 is the value of ENOENT, so the stored code is compared with a plain number
    // rather than the macro it was built from.
    EXPECT_EQ(error.os_code(), 2);
    EXPECT_EQ(error.kind(), ErrorKind::NotFound);
    EXPECT_EQ(error.message(), "No such file or directory");
    EXPECT_EQ(Error::from_os_code(EPIPE).message(), "Broken pipe");
}

// Error::os does not look up the system's description, so the given text must survive while the
// kind still comes from the code.
TEST(ErrorPosixTest, OsErrorWithGivenMessageKeepsItAndDerivesTheKind) {
    Error error = Error::os(EISDIR, "told");
    EXPECT_EQ(error.shape(), Error::Shape::os);
    EXPECT_EQ(error.kind(), ErrorKind::IsADirectory);
    EXPECT_EQ(error.message(), "told");
}

// The expected text is the one os_description builds when the C library gives none; glibc words
// its own answer the same way.
TEST(ErrorPosixTest, UnknownCodeStillHasADescription) {
    EXPECT_EQ(Error::from_os_code(99999).message(), "Unknown error 99999");
}

TEST(ErrorPosixTest, LastOsErrorIsTheFailedCallsError) {
    ASSERT_EQ(::open("/nonexistent-dir/none", O_RDONLY), -1);
    // Must directly follow the failed call, as last_os_error reads errno and another library call
    // in between could change it.
    Error error = Error::last_os_error();
    EXPECT_EQ(error.os_code(), ENOENT);
    EXPECT_EQ(error.kind(), ErrorKind::NotFound);
    EXPECT_EQ(error.message(), "No such file or directory");
}

}  // namespace
}  // namespace harness
