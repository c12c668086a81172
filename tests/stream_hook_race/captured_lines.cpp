#include "captured_lines.hpp"

#include <algorithm>

#include "count.hpp"

namespace race_check {

void CapturedLines::append_line(std::string_view line) {
    const std::size_t needed = line.size() + 1;
    if (pieces_.empty() || pieces_.back().capacity() - pieces_.back().size() < needed) {
        pieces_.emplace_back();
        pieces_.back().reserve(std::max(kPieceBytes, needed));
    }
    std::string& piece = pieces_.back();
    piece.append(line);
    piece.push_back('\n');
    size_ += needed;
}

std::string CapturedLines::joined() const {
    std::string text;
    text.reserve(size_);
    for (const std::string& piece : pieces_) text += piece;
    return text;
}

std::size_t count_in(const CapturedLines& lines, std::string_view needle) {
    if (needle.find('\n') != std::string_view::npos)
        return count_occurrences(lines.joined(), needle);
    std::size_t count = 0;
    for (const std::string& piece : lines.pieces()) count += count_occurrences(piece, needle);
    return count;
}

bool TokenScan::seen_in(const CapturedLines& lines) {
    if (seen_ || needle_.empty()) return seen_;
    if (needle_.find('\n') != std::string::npos) return seen_ = count_in(lines, needle_) > 0;
    const std::vector<std::string>& pieces = lines.pieces();
    for (; piece_ < pieces.size(); ++piece_, scanned_ = 0) {
        const std::string_view piece = pieces[piece_];
        const std::size_t from = scanned_ < needle_.size() ? 0 : scanned_ - needle_.size() + 1;
        if (piece.find(needle_, from) != std::string_view::npos) return seen_ = true;
        scanned_ = piece.size();
        if (piece_ + 1 == pieces.size()) break;
    }
    return false;
}

}  // namespace race_check
