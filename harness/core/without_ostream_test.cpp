/*
 * Checks, where std::ostream is complete, the texts made where it is only declared, and defines
 * the stream operator that those texts need at link time.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "core/without_ostream_for_tests.hpp"

namespace harness::without_ostream {

std::ostream& operator<<(std::ostream& out, const Streamed& streamed) {
    return out << "Streamed<" << streamed.x << ">";
}

namespace {

TEST(WithoutOstreamTest, ValuesShowAsWhereOstreamIsIncluded) {
    for (const Shown& shown : value_texts()) EXPECT_EQ(shown.text, shown.expected) << shown.what;
}

TEST(WithoutOstreamTest, MessagesStreamAsIntoAStringStream) {
    for (const Shown& shown : streamed_messages())
        EXPECT_EQ(shown.text, shown.expected) << shown.what;
}

TEST(WithoutOstreamTest, PointersStreamAsTheStreamWritesThem) {
    const int object = 0;
    // The null pointer is included because its spelling is left to the library; a real stream
    // therefore supplies the expected text.
    for (const int* address : {&object, static_cast<const int*>(nullptr)}) {
        std::ostringstream expected;
        expected << address;
        EXPECT_EQ(streamed_address(address), expected.str());
    }
}

}  // namespace
}  // namespace harness::without_ostream
