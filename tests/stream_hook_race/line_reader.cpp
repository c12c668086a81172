#include "line_reader.hpp"

#include <algorithm>

namespace race_check {

harness::Result<std::string> LineReader::read_line() {
    std::string line;
    while (true) {
        if (begin_ == end_) {
            harness::Result<std::size_t> count = pipe_.read(buffer_);
            if (!count) return count.error();
            if (*count == 0) return line;
            begin_ = 0;
            end_ = *count;
        }
        const auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(begin_);
        const auto last = buffer_.begin() + static_cast<std::ptrdiff_t>(end_);
        const auto newline = std::find(first, last, '\n');
        const auto taken_end = newline == last ? last : newline + 1;
        line.append(first, taken_end);
        begin_ = static_cast<std::size_t>(taken_end - buffer_.begin());
        if (newline != last) return line;
    }
}

}  // namespace race_check
