#include "line_reader.hpp"

#include <algorithm>

namespace race_check {

harness::Result<std::string_view> LineReader::read_line() {
    long_line_.clear();
    while (true) {
        if (begin_ == end_) {
            harness::Result<std::size_t> count = pipe_.read(buffer_);
            if (!count) return count.error();
            if (*count == 0) return std::string_view(long_line_);
            begin_ = 0;
            end_ = *count;
        }
        const char* first = buffer_.data() + begin_;
        const char* last = buffer_.data() + end_;
        const char* newline = std::find(first, last, '\n');
        const char* taken_end = newline == last ? last : newline + 1;
        begin_ = static_cast<std::size_t>(taken_end - buffer_.data());
        const std::string_view taken(first, static_cast<std::size_t>(taken_end - first));
        if (newline != last && long_line_.empty()) return taken;
        long_line_.append(taken);
        if (newline != last) return std::string_view(long_line_);
    }
}

}  // namespace race_check
