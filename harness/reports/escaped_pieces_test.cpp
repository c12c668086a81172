#include "reports/escaped_pieces.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/utf8.hpp"
#include "reports/outputs_for_tests.hpp"

namespace harness {
namespace {

// Marks every piece it is given, so that a test sees where the pieces end.
void bracketed(std::string& out, std::string_view text) {
    out += '[';
    out += text;
    out += ']';
}

TEST(WriteEscapedInPieces, EachPieceIsEscapedAndWrittenAtOnceAndTheyMakeTheWholeDecoding) {
    const std::string printed = test_support::large_output();
    test_support::RecordingOutput output;
    ASSERT_TRUE(write_escaped_in_pieces(printed, bracketed, output));
    ASSERT_GE(output.writes.size(), 3u);
    std::string unbracketed;
    for (const std::string& write : output.writes) {
        ASSERT_TRUE(write.starts_with('[') && write.ends_with(']'));
        const std::string piece = write.substr(1, write.size() - 2);
        // No piece splits a character: each is whole UTF-8 on its own.
        EXPECT_EQ(platform::lossy_utf8(piece), piece);
        unbracketed += piece;
    }
    EXPECT_EQ(unbracketed, platform::lossy_utf8(printed));
}

TEST(WriteEscapedInPieces, TheFirstFailedWriteEndsItWithItsError) {
    test_support::FailingOutput output(1);
    const Status written = write_escaped_in_pieces(test_support::large_output(), bracketed, output);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind(), ErrorKind::BrokenPipe);
    // One piece went out, whole; nothing after it.
    EXPECT_EQ(std::count(output.text().begin(), output.text().end(), '['), 1);
    EXPECT_TRUE(output.text().ends_with(']'));
}

}  // namespace
}  // namespace harness
