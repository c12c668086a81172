#include "core/captured_text.hpp"

#include <algorithm>
#include <utility>

namespace harness {

void CapturedText::append(std::string_view text) {
    size_ += text.size();
    while (!text.empty()) {
        // The first piece grows as a string does, which costs little while it is small; every
        // later piece is made at its full size and only filled.
        if (pieces_.empty() || pieces_.back().size() >= kPieceBytes) {
            pieces_.emplace_back();
            if (pieces_.size() > 1) pieces_.back().reserve(kPieceBytes);
        }
        std::string& last = pieces_.back();
        const std::size_t taken = std::min(text.size(), kPieceBytes - last.size());
        last.append(text.substr(0, taken));
        text.remove_prefix(taken);
    }
}

void CapturedText::clear() {
    pieces_.clear();
    size_ = 0;
}

std::string CapturedText::copy() const {
    std::string whole;
    whole.reserve(size_);
    for (const std::string& piece : pieces_) whole += piece;
    return whole;
}

std::string CapturedText::take() {
    std::vector<std::string> pieces = std::exchange(pieces_, {});
    const std::size_t size = std::exchange(size_, 0);
    if (pieces.size() == 1) return std::move(pieces.front());
    std::string whole;
    whole.reserve(size);
    for (std::string& piece : pieces) {
        whole += piece;
        std::string().swap(piece);
    }
    return whole;
}

}  // namespace harness
