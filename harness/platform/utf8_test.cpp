#include "platform/utf8.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/case_names_for_tests.hpp"

namespace harness::platform {
namespace {

const std::string kFffd = "\xef\xbf\xbd";

struct LossyCase {
    const char* what;
    std::string bytes;
    std::string text;
    friend void PrintTo(const LossyCase& c, std::ostream* os) { *os << c.what; }
};

class LossyUtf8Test : public testing::TestWithParam<LossyCase> {};

TEST_P(LossyUtf8Test, ReplacesEachMaximalInvalidSubpartWithOneReplacementCharacter) {
    const LossyCase& c = GetParam();
    EXPECT_EQ(lossy_utf8(c.bytes), c.text) << c.what;
    EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.text) << c.what;
    EXPECT_TRUE(is_valid_utf8(lossy_utf8(c.bytes))) << c.what;
}

// Every cut a piece may end at, from one byte on: the pieces decoded one by one must give the
// whole decoding, wherever an invalid or a multi-byte sequence falls.
TEST_P(LossyUtf8Test, DecodingInPiecesGivesTheWholeDecoding) {
    const LossyCase& c = GetParam();
    for (std::size_t piece_bytes : {1, 2, 3, 5}) {
        std::string joined;
        const Status done = lossy_utf8_in_pieces(
            c.bytes,
            [&](std::string_view text) {
                joined += text;
                return Status{};
            },
            piece_bytes);
        EXPECT_TRUE(done.ok());
        EXPECT_EQ(joined, c.text) << c.what << ", pieces of " << piece_bytes;
    }
}

// A writer that may not allocate gets the valid stretches in place, each whole.
TEST(LossyUtf8Runs, HandsValidStretchesInPlaceAndOneReplacementPerInvalidPart) {
    const std::string bytes = "caf\xc3\xa9 \xff\xfe ok";
    std::vector<std::string_view> runs;
    lossy_utf8_runs(
        bytes,
        [](std::string_view run, void* context) {
            static_cast<std::vector<std::string_view>*>(context)->push_back(run);
        },
        &runs);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].data(), bytes.data());
    EXPECT_EQ(runs[0], "caf\xc3\xa9 ");
    EXPECT_EQ(runs[1], kFffd);
    EXPECT_EQ(runs[2], kFffd);
    EXPECT_EQ(runs[3], " ok");
    EXPECT_EQ(runs[3].data(), bytes.data() + bytes.size() - 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LossyUtf8Test,
    testing::Values(
        LossyCase{"empty", "", ""},
        LossyCase{"ASCII with NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
        LossyCase{"two, three and four byte forms", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
                  "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        LossyCase{"highest code point U+10FFFF", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        LossyCase{"truncated four byte form then ASCII",
                  "\xf0\x9f\x98"
                  "A",
                  kFffd + "A"},
        LossyCase{"truncated at the end", "ok\xe2\x82", "ok" + kFffd},
        LossyCase{"overlong NUL is two subparts", "\xc0\x80", kFffd + kFffd},
        LossyCase{"overlong three byte form", "\xe0\x80\xaf", kFffd + kFffd + kFffd},
        LossyCase{"encoded surrogate U+D800", "\xed\xa0\x80", kFffd + kFffd + kFffd},
        LossyCase{"last code point before surrogates", "\xed\x9f\xbf", "\xed\x9f\xbf"},
        LossyCase{"above U+10FFFF", "\xf4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
        LossyCase{"lead bytes F5 to FF", "\xf5\xff", kFffd + kFffd},
        LossyCase{"lone continuation bytes", "\x80\xbf", kFffd + kFffd},
        LossyCase{"lead followed by a lead", "\xe2\xc3\xa9", kFffd + "\xc3\xa9"},
        LossyCase{"valid text around an invalid byte", "line\xfe\n", "line" + kFffd + "\n"},
        // Runs of ASCII longer than a machine word, with the first non-ASCII byte at each
        // place within a word, and a truncated form right after a run.
        LossyCase{"long ASCII runs around other bytes",
                  "abcdefghijklmnop\xc3\xa9qrstuvwx\xffyzABCDEFG\x80HIJKLMNOPQ\xe2\x82",
                  "abcdefghijklmnop\xc3\xa9qrstuvwx" + kFffd + "yzABCDEFG" + kFffd + "HIJKLMNOPQ" +
                      kFffd}),
    test_support::name_of_case<LossyCase>);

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

TEST(LossyUtf8Pieces, PiecesEndOnlyBeforeAsciiBytes) {
    const std::string bytes = "ab\xC3\xA9]]>?cd";
    EXPECT_EQ(decoding_piece_end(bytes, 0, 1), 1u);
    EXPECT_EQ(decoding_piece_end(bytes, 2, 1), 4u);  // not inside the two-byte sequence
    EXPECT_EQ(decoding_piece_end(bytes, 8, 5), bytes.size());
}

TEST(LossyUtf8Pieces, TheFirstRefusedPieceEndsTheDecodingWithItsError) {
    int calls = 0;
    const Status done = lossy_utf8_in_pieces(
        "abcdef",
        [&](std::string_view) {
            ++calls;
            return Status(Error::simple(ErrorKind::BrokenPipe));
        },
        2);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().kind(), ErrorKind::BrokenPipe);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace harness::platform
