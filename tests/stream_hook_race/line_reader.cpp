/*
 * Splits a pipe's output into lines while copying as little as possible. read_line refills the
 * buffer only when all of it has been handed out, and returns a view into it when the whole line
 * lies there; otherwise it gathers the pieces in long_line_. take_buffered_lines hands out the
 * remaining whole lines together and leaves an unfinished one for the next read_line: of "a\nb\nc"
 * they return "a\n" and "b\n", and "c" waits.
 */
#include "line_reader.hpp"

#include <cstring>

namespace race_check {
namespace {

// The first "\n" in [first, last), or last.
const char* find_newline(const char* first, const char* last) {
    const void* found = std::memchr(first, '\n', static_cast<std::size_t>(last - first));
    return found == nullptr ? last : static_cast<const char*>(found);
}

}  // namespace

harness::Result<std::string_view> LineReader::read_line() {
    long_line_.clear();
    while (true) {
        if (begin_ == end_) {
            harness::Result<std::size_t> count = pipe_.read(buffer_);
            if (!count) return count.error();
            // At the end of the output this is either a last line without a newline or, with
            // nothing gathered, the empty view that tells the caller to stop.
            if (*count == 0) return std::string_view(long_line_);
            begin_ = 0;
            end_ = *count;
        }
        const char* first = buffer_.data() + begin_;
        const char* last = buffer_.data() + end_;
        const char* newline = find_newline(first, last);
        const char* taken_end = newline == last ? last : newline + 1;
        begin_ = static_cast<std::size_t>(taken_end - buffer_.data());
        const std::string_view taken(first, static_cast<std::size_t>(taken_end - first));
        // Once an earlier piece is in long_line_, this one has to be appended to it even though it
        // holds the newline.
        if (newline != last && long_line_.empty()) return taken;
        long_line_.append(taken);
        if (newline != last) return std::string_view(long_line_);
    }
}

std::string_view LineReader::take_buffered_lines() {
    const std::string_view unread(buffer_.data() + begin_, end_ - begin_);
    const std::size_t last_newline = unread.rfind('\n');
    if (last_newline == std::string_view::npos) return {};
    begin_ += last_newline + 1;
    return unread.substr(0, last_newline + 1);
}

}  // namespace race_check
