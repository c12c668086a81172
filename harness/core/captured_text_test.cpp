/*
 * Checks that captured text comes back byte for byte however the appends fall across piece
 * boundaries, and that it can be used again after being taken or cleared.
 */
#include "core/captured_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harness {
namespace {

constexpr std::size_t kPiece = CapturedText::kPieceBytes;

// Appends that end exactly at a piece's end, cross one or several pieces, and are empty.
std::vector<std::vector<std::string>> append_sets() {
    std::string numbered;
    // Counting upwards makes the pieces differ from each other, so a swapped or repeated piece
    // would show.
    for (int i = 0; numbered.size() < 3 * kPiece; ++i) numbered += std::to_string(i) + ",";
    // In the fifth set "b" fills the first piece and "c" opens the second, which leaves the last
    // "d" to start a third.
    return {
        {},
        {""},
        {"hello ", "", "world"},
        {std::string(kPiece, 'a'), "b"},
        {std::string(kPiece - 1, 'a'), "bc", std::string(kPiece, 'd')},
        {numbered, "tail"},
        {"x", numbered.substr(0, 2 * kPiece + 7), numbered.substr(5)},
    };
}

TEST(CapturedTextTest, CopyAndTakeGiveEveryByteInOrderAndTakeLeavesItEmpty) {
    for (const std::vector<std::string>& set : append_sets()) {
        CapturedText text;
        std::string expected;
        for (const std::string& part : set) {
            text.append(part);
            expected += part;
        }
        EXPECT_EQ(text.size(), expected.size());
        EXPECT_EQ(text.copy(), expected);
        EXPECT_EQ(text.take(), expected);
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(text.copy(), "");
        text.append("again");
        EXPECT_EQ(text.take(), "again");
    }
}

TEST(CapturedTextTest, ClearEmptiesIt) {
    CapturedText text;
    // Three bytes over a piece's size, so there are two pieces to clear.
    text.append(std::string(kPiece + 3, 'z'));
    text.clear();
    EXPECT_TRUE(text.empty());
    text.append("after");
    EXPECT_EQ(text.copy(), "after");
}

}  // namespace
}  // namespace harness
