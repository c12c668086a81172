/*
 * Keeps text in a list of pieces, writing only to the last one and opening another when the next
 * line does not fit. Counting and scanning rely on that rule: they search piece by piece, and
 * build the joined text only for a needle that holds a line feed. The scan also remembers its
 * piece and offset, so it must be used with the same text on each look.
 */
#include "captured_lines.hpp"

#include <algorithm>

#include "count.hpp"

namespace race_check {

void CapturedLines::append_line(std::string_view line) {
    const std::size_t needed = line.size() + 1;
    // The line feed is part of the needed room, so a line and its end stay together.
    if (pieces_.empty() || pieces_.back().room() < needed)
        pieces_.emplace_back(std::max(kPieceBytes, needed));
    Piece& piece = pieces_.back();
    piece.append(line);
    piece.append("\n");
    size_ += needed;
}

void CapturedLines::append_lines(std::string_view lines) {
    while (!lines.empty()) {
        const std::size_t room = pieces_.empty() ? 0 : pieces_.back().room();
        // As many whole lines as the last piece has room for; the first line alone when none
        // fits, which then starts a piece of its own.
        std::size_t taken = lines.size() <= room ? lines.size() : 0;
        // With room 8 and "abc\ndef\nghi\n", the last line feed in reach is at 7, so 8 bytes are
        // taken and "ghi\n" waits for the next round.
        if (taken == 0 && room > 0) {
            const std::size_t last_newline = lines.substr(0, room).rfind('\n');
            if (last_newline != std::string_view::npos) taken = last_newline + 1;
        }
        if (taken == 0) {
            // Needs the closing line feed: without one, find gives npos, first_line wraps to 0 and
            // the loop makes no progress.
            const std::size_t first_line = lines.find('\n') + 1;
            append_line(lines.substr(0, first_line - 1));
            lines.remove_prefix(first_line);
            continue;
        }
        pieces_.back().append(lines.substr(0, taken));
        size_ += taken;
        lines.remove_prefix(taken);
    }
}

std::string CapturedLines::joined() const {
    std::string text;
    text.reserve(size_);
    for (const Piece& piece : pieces_) text += piece.text();
    return text;
}

std::size_t count_in(const CapturedLines& lines, std::string_view needle) {
    if (needle.find('\n') != std::string_view::npos)
        return count_occurrences(lines.joined(), needle);
    std::size_t count = 0;
    for (const CapturedLines::Piece& piece : lines.pieces())
        count += count_occurrences(piece.text(), needle);
    return count;
}

bool TokenScan::seen_in(const CapturedLines& lines) {
    if (seen_ || needle_.empty()) return seen_;
    // Such a needle may cross from one piece to the next, so the whole text is searched on each
    // look.
    if (needle_.find('\n') != std::string::npos) return seen_ = count_in(lines, needle_) > 0;
    const std::vector<CapturedLines::Piece>& pieces = lines.pieces();
    for (; piece_ < pieces.size(); ++piece_, scanned_ = 0) {
        const std::string_view piece = pieces[piece_].text();
        // Steps back by one byte less than the needle: with 12 bytes and 100 scanned, it starts at
        // 89, where a half-arrived match could begin.
        const std::size_t from = scanned_ < needle_.size() ? 0 : scanned_ - needle_.size() + 1;
        if (piece.find(needle_, from) != std::string_view::npos) return seen_ = true;
        scanned_ = piece.size();
        // Stays on the last piece with its offset kept, since that piece may still grow.
        if (piece_ + 1 == pieces.size()) break;
    }
    return false;
}

}  // namespace race_check
