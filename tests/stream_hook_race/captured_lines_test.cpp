/*
 * Checks the piecewise storage against a plain string built from the same lines, which serves as
 * the reference for the text, its size, the counts and the scan. One shared set of line lists
 * drives both the storage and the scan tests, so each meets the same piece boundaries. The
 * remaining tests cover piece capacity and needles that touch a line feed.
 */
#include "captured_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "count.hpp"

namespace race_check {
namespace {

constexpr std::size_t kPiece = CapturedLines::kPieceBytes;

// The lines of each case: short ones, ones that fill a piece to its last byte, and ones longer
// than a piece, in orders that make pieces end at every kind of boundary.
std::vector<std::vector<std::string>> line_sets() {
    const std::string token = "RACE_TOKEN_x";
    const std::string almost_piece(kPiece - 1, 'a');  // with its "\n", exactly one piece
    // The token sits behind more than a whole piece of filler, so it is lost if a long line is
    // cut.
    const std::string over_piece = std::string(kPiece + 5, 'b') + token;
    // In the last set the first line and its line feed fill a piece exactly, with the token at its
    // very end; the second token then has to start a new piece.
    return {
        {},
        {""},
        {token, "", token + token},
        {almost_piece, token, almost_piece},
        {token, almost_piece, token},
        {over_piece, token, over_piece},
        {std::string(kPiece - token.size() - 1, 'c') + token, token},
    };
}

TEST(CapturedLinesTest, KeepsEveryLineWithOneLineFeedAndCountsAsTheJoinedTextDoes) {
    for (const std::vector<std::string>& set : line_sets()) {
        CapturedLines lines;
        std::string expected;
        for (const std::string& line : set) {
            lines.append_line(line);
            expected += line + "\n";
        }
        EXPECT_EQ(lines.joined(), expected);
        EXPECT_EQ(lines.size(), expected.size());
        // "aa" has overlapping matches inside the long lines, and "\na" reaches over a line's end
        // and so takes the joined path.
        for (std::string_view needle : {"RACE_TOKEN_x", "aa", "\na", ""})
            EXPECT_EQ(count_in(lines, needle), count_occurrences(expected, needle))
                << "needle " << needle << " in " << set.size() << " lines";
    }
}

TEST(CapturedLinesTest, PiecesHoldWholeLinesAndNeverGrowPastWhatTheyReserved) {
    CapturedLines lines;
    const std::string line(1000, 'x');
    // Each line takes 1001 bytes, so a piece of 2097152 holds 2095 of them with 57 bytes left.
    // 3000 lines therefore need a second piece, and the long line after them a third.
    for (int i = 0; i < 3000; ++i) lines.append_line(line);
    lines.append_line(std::string(3 * kPiece, 'y'));
    for (const CapturedLines::Piece& piece : lines.pieces()) {
        EXPECT_TRUE(piece.text().ends_with('\n'));
        EXPECT_LE(piece.text().size(), piece.capacity());
    }
    EXPECT_EQ(lines.pieces().front().capacity(), kPiece);
    EXPECT_GE(lines.pieces().size(), 3u);
}

TEST(TokenScanTest, FindsTheTokenWhereverItArrivesAcrossLooks) {
    for (const std::vector<std::string>& set : line_sets()) {
        CapturedLines lines;
        TokenScan scan("RACE_TOKEN_x");
        std::string so_far;
        for (const std::string& line : set) {
            // Looks before each append, so the scan has to resume from every state in between, the
            // empty text included; the look after the loop covers the last line.
            EXPECT_EQ(scan.seen_in(lines), so_far.find("RACE_TOKEN_x") != std::string::npos);
            lines.append_line(line);
            so_far += line + "\n";
        }
        EXPECT_EQ(scan.seen_in(lines), so_far.find("RACE_TOKEN_x") != std::string::npos);
    }
}

TEST(TokenScanTest, ATokenSplitOverTwoAppendsToOneLineIsNotInvented) {
    // Two lines "RACE_TOK" and "EN_x" are not the token: the line feed stands between them.
    CapturedLines lines;
    TokenScan scan("RACE_TOKEN_x");
    lines.append_line("RACE_TOK");
    EXPECT_FALSE(scan.seen_in(lines));
    lines.append_line("EN_x");
    EXPECT_FALSE(scan.seen_in(lines));
    // The token now lies within one line, after two looks that found nothing, so the resumed scan
    // must still reach it.
    lines.append_line("..RACE_TOKEN_x..");
    EXPECT_TRUE(scan.seen_in(lines));
}

TEST(TokenScanTest, ANeedleWithALineFeedIsFoundAcrossLines) {
    CapturedLines lines;
    TokenScan scan("a\nb");
    lines.append_line("a");
    // Only "a\n" is stored so far; the match is complete once the next line brings its "b".
    EXPECT_FALSE(scan.seen_in(lines));
    lines.append_line("b");
    EXPECT_TRUE(scan.seen_in(lines));
    EXPECT_EQ(count_in(lines, "a\nb"), 1u);
}

}  // namespace
}  // namespace race_check
