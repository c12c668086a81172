#pragma once
// The listener's output as it is kept: whole lines, each followed by one "\n", in pieces of
// two mebibytes that are filled and never moved, so that keeping a large stream costs its size
// and not a multiple of it (a growing single string copies itself on every doubling). Each
// piece is a block of the system's huge pages where it gives them: a stream of gigabytes then
// costs a page fault per piece rather than per 4 KiB.
//
//   race_check::CapturedLines lines;
//   lines.append_line("first");
//   race_check::TokenScan scan("RACE_TOKEN_x");
//   bool seen = scan.seen_in(lines);      // looks only at what was added since the last look
//   std::size_t n = race_check::count_in(lines, "RACE_TOKEN_x");
//   std::string text = lines.joined();    // "first\n"
//
// A line never spans two pieces, so a needle without a line feed is found within one piece.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/page_block.hpp"

namespace race_check {

class CapturedLines {
  public:
    static constexpr std::size_t kPieceBytes = std::size_t{2} << 20;

    // A piece: a block of pages, filled from its start.
    class Piece {
      public:
        explicit Piece(std::size_t capacity)
            : block_(harness::platform::PageBlock::allocate(capacity)) {}
        std::size_t capacity() const { return block_.size(); }
        std::size_t room() const { return block_.size() - size_; }
        void append(std::string_view text) {
            text.copy(block_.data() + size_, text.size());
            size_ += text.size();
        }
        std::string_view text() const { return {block_.data(), size_}; }

      private:
        harness::platform::PageBlock block_;
        std::size_t size_ = 0;
    };

    // Adds `line` and one "\n". A line longer than a piece gets a piece of its own size.
    void append_line(std::string_view line);
    // Adds `lines`, whole lines each ending with its "\n", as they are.
    void append_lines(std::string_view lines);

    const std::vector<Piece>& pieces() const { return pieces_; }
    std::size_t size() const { return size_; }
    // The whole text in one string, for a message that quotes it.
    std::string joined() const;

  private:
    std::vector<Piece> pieces_;
    std::size_t size_ = 0;
};

// Non-overlapping occurrences of `needle` in the whole text, found left to right, as
// count_occurrences on joined() gives them.
std::size_t count_in(const CapturedLines& lines, std::string_view needle);

// Whether the text holds a needle, looked for again as the text grows: each look starts where
// the previous one ended (less the needle's length, so that nothing is missed) and copies
// nothing. The text must only grow between looks.
class TokenScan {
  public:
    explicit TokenScan(std::string needle) : needle_(std::move(needle)) {}

    bool seen_in(const CapturedLines& lines);

  private:
    std::string needle_;
    bool seen_ = false;
    std::size_t piece_ = 0;    // the piece the next look starts in
    std::size_t scanned_ = 0;  // bytes of that piece already looked at
};

}  // namespace race_check
