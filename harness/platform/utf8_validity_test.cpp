#include "platform/utf8_validity.hpp"

#include <gtest/gtest.h>

#include <string>

namespace harness::platform {
namespace {

struct TailCase {
    std::string bytes;
    std::size_t held;
};

// A writer that gets text in pieces holds back exactly the start of a sequence that a later
// piece can finish, and nothing that is already whole or can never become valid.
TEST(UnfinishedUtf8Tail, HoldsBackOnlyASequenceThatCanStillBeFinished) {
    const TailCase cases[] = {
        {"", 0},
        {"plain", 0},
        {"\xC3", 1},              // first byte of é
        {"ab\xC3\xA9", 0},        // é whole
        {"\xE2\x9C", 2},          // two of the three bytes of ✓
        {"\xF0\x9F\x98", 3},      // three of the four bytes of an emoji
        {"\xF0\x9F\x98\x80", 0},  // the emoji whole
        {"x\xE0\x80", 0},         // an overlong form never becomes valid
        {"x\xED\xA0", 0},         // nor does a surrogate
        {"\xF5", 0},              // nor a byte that begins no sequence
        {"\x80\x80\x80", 0},      // stray continuation bytes
        {"\xE2\x9C\x93\xC3", 1},  // a whole ✓, then the start of é
    };
    for (const TailCase& test : cases) {
        EXPECT_EQ(unfinished_utf8_tail(test.bytes), test.held)
            << testing::PrintToString(test.bytes);
    }
}

}  // namespace
}  // namespace harness::platform
