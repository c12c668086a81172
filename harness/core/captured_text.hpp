#pragma once
// A test's captured output as it grows: filled pieces of a mebibyte that are never moved, so
// that capturing an output costs its size, not the twice of it a single growing string costs
// each time it reallocates. Handing it out joins the pieces, freeing each once it is copied.
//
//   harness::CapturedText text;
//   text.append("hello ");
//   text.append("world");
//   std::string all = text.take();  // "hello world"; text is empty again

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

class CapturedText {
  public:
    static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

    void append(std::string_view text);
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear();
    // Closed once its test has ended; the text's owner sends later output elsewhere.
    void close() { closed_ = true; }
    bool closed() const { return closed_; }

    std::string copy() const;
    // The whole text, moved out when it is one piece, else joined while the pieces are freed
    // one by one; leaves the text empty.
    std::string take();

    // Calls `write(data, size)` on each piece in order, allocating nothing: for the report
    // written as the process ends, which reads the text where it lies.
    template <class Write>
    void each_piece(Write&& write) const {
        for (const std::string& piece : pieces_) write(piece.data(), piece.size());
    }

  private:
    std::vector<std::string> pieces_;
    std::size_t size_ = 0;
    bool closed_ = false;
};

}  // namespace harness
