/*
 * Checks the portable side of Error: the texts of its kinds, what each factory fills in or leaves
 * at its default, and who owns a nested error. The ownership tests copy, move and assign custom
 * errors, let the sources go out of scope, and then walk the remaining chains. A shared or
 * prematurely freed inner error would show up there, most clearly under a memory checker.
 */
#include "harness/error.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace harness {
namespace {

struct KindCase {
    ErrorKind kind;
    std::string_view name;
    std::string_view description;
};

// Repeats the texts of texts_of on purpose, so a changed word there fails a test. A new kind needs
// a row here too, since nothing makes the table complete by itself.
const KindCase kKinds[] = {
    {ErrorKind::NotFound, "NotFound", "entity not found"},
    {ErrorKind::PermissionDenied, "PermissionDenied", "permission denied"},
    {ErrorKind::ConnectionRefused, "ConnectionRefused", "connection refused"},
    {ErrorKind::ConnectionReset, "ConnectionReset", "connection reset"},
    {ErrorKind::BrokenPipe, "BrokenPipe", "broken pipe"},
    {ErrorKind::AlreadyExists, "AlreadyExists", "entity already exists"},
    {ErrorKind::WouldBlock, "WouldBlock", "operation would block"},
    {ErrorKind::NotADirectory, "NotADirectory", "not a directory"},
    {ErrorKind::IsADirectory, "IsADirectory", "is a directory"},
    {ErrorKind::DirectoryNotEmpty, "DirectoryNotEmpty", "directory not empty"},
    {ErrorKind::ReadOnlyFilesystem, "ReadOnlyFilesystem", "read-only filesystem or storage medium"},
    {ErrorKind::StorageFull, "StorageFull", "no storage space"},
    {ErrorKind::InvalidInput, "InvalidInput", "invalid input parameter"},
    {ErrorKind::InvalidData, "InvalidData", "invalid data"},
    {ErrorKind::TimedOut, "TimedOut", "timed out"},
    {ErrorKind::WriteZero, "WriteZero", "failed to write whole buffer"},
    {ErrorKind::Interrupted, "Interrupted", "operation interrupted"},
    {ErrorKind::Unsupported, "Unsupported", "unsupported"},
    {ErrorKind::UnexpectedEof, "UnexpectedEof", "unexpected end of file"},
    {ErrorKind::OutOfMemory, "OutOfMemory", "out of memory"},
    {ErrorKind::ArgumentListTooLong, "ArgumentListTooLong", "argument list too long"},
    {ErrorKind::Other, "Other", "other error"},
};

TEST(ErrorKindTest, EveryKindHasItsNameAndSentence) {
    for (const KindCase& entry : kKinds) {
        EXPECT_EQ(error_kind_name(entry.kind), entry.name);
        // The name is printed on failure because the description alone does not show which row was
        // compared.
        EXPECT_EQ(error_kind_description(entry.kind), entry.description) << entry.name;
    }
}

TEST(ErrorTest, SimpleErrorHoldsOnlyItsKind) {
    Error error = Error::simple(ErrorKind::BrokenPipe);
    EXPECT_EQ(error.shape(), Error::Shape::simple);
    EXPECT_EQ(error.kind(), ErrorKind::BrokenPipe);
    EXPECT_EQ(error.os_code(), 0);
    EXPECT_EQ(error.message(), "");
    EXPECT_EQ(error.inner(), nullptr);
}

TEST(ErrorTest, ErrorWithMessageKeepsKindAndText) {
    Error error = Error::with_message(ErrorKind::WriteZero, "failed to write whole buffer");
    EXPECT_EQ(error.shape(), Error::Shape::with_message);
    EXPECT_EQ(error.kind(), ErrorKind::WriteZero);
    EXPECT_EQ(error.os_code(), 0);
    EXPECT_EQ(error.message(), "failed to write whole buffer");
}

// The error outlives the locals it was built from: inner is passed by name, so the custom error
// holds its own copy, and both locals are gone once the lambda returns.
TEST(ErrorTest, CustomErrorKeepsItsInnerErrorThroughCopies) {
    Error copy = [] {
        Error inner = Error::with_message(ErrorKind::InvalidData, "bad bytes");
        Error outer = Error::custom(ErrorKind::Other, inner);
        return outer;
    }();
    EXPECT_EQ(copy.shape(), Error::Shape::custom);
    EXPECT_EQ(copy.kind(), ErrorKind::Other);
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_NE(copy.inner(), nullptr);
    EXPECT_EQ(copy.inner()->kind(), ErrorKind::InvalidData);
    EXPECT_EQ(copy.inner()->message(), "bad bytes");
}

TEST(ErrorTest, EachCopyOfACustomErrorOwnsItsInnerError) {
    // A chain of three: Other holds InvalidData, which holds NotFound, so copying only the first
    // level would be noticed.
    const Error nested =
        Error::custom(ErrorKind::Other,
                      Error::custom(ErrorKind::InvalidData, Error::simple(ErrorKind::NotFound)));
    // Starts without an inner error, so the copy assignment below goes from none to a chain.
    Error assigned = Error::simple(ErrorKind::BrokenPipe);
    {
        Error source = nested;
        assigned = source;
        // Takes the chain out of source, which is left with a null inner error.
        Error moved = std::move(source);
        // Replaces a chain that moved already owns, so the old one has to be freed. At the end of
        // the block moved and source are destroyed, and assigned must still have its own chain.
        moved = assigned;
    }
    // Already owns an inner error, so the move assignment has one to free before it takes the
    // chain from assigned.
    Error reassigned = Error::custom(ErrorKind::TimedOut, Error::simple(ErrorKind::Other));
    reassigned = std::move(assigned);
    // The original is walked as well, to show that the copies and moves left it intact.
    for (const Error* copy : {static_cast<const Error*>(&reassigned), &nested}) {
        ASSERT_NE(copy->inner(), nullptr);
        ASSERT_NE(copy->inner()->inner(), nullptr);
        EXPECT_EQ(copy->inner()->kind(), ErrorKind::InvalidData);
        EXPECT_EQ(copy->inner()->inner()->kind(), ErrorKind::NotFound);
        EXPECT_EQ(copy->inner()->inner()->inner(), nullptr);
    }
    // Equal contents are not enough: the two chains must be separate objects.
    EXPECT_NE(reassigned.inner(), nested.inner());
}

}  // namespace
}  // namespace harness
