#pragma once
// Reading a pipe line by line through a buffer of fixed size.
//
//   race_check::LineReader reader(std::move(pipe));
//   while (true) {
//       harness::Result<std::string_view> line = reader.read_line();
//       if (!line || line->empty()) break;  // a read error, or the output has ended
//       use(*line);                         // ends with "\n" unless it is the last line
//   }

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "harness/result.hpp"
#include "platform/process.hpp"

namespace race_check {

class LineReader {
  public:
    static constexpr std::size_t kBufferBytes = 64 * 1024;

    explicit LineReader(harness::platform::PipeReader pipe) : pipe_(std::move(pipe)) {}

    // The bytes up to and including the next newline, or up to the end of the output when no
    // newline follows; empty once the output has ended. Lines may be longer than the buffer.
    // The view is valid until the next call: a line inside the buffer is not copied.
    harness::Result<std::string_view> read_line();

    // The whole lines already read and not yet returned, each with its "\n", taken at once
    // without reading the pipe; empty when no whole line is buffered. The view is valid until
    // the next call.
    std::string_view take_buffered_lines();

  private:
    harness::platform::PipeReader pipe_;
    std::array<char, kBufferBytes> buffer_{};
    std::size_t begin_ = 0;  // the unread bytes are buffer_[begin_, end_)
    std::size_t end_ = 0;
    std::string long_line_;  // a line that did not fit in what one read gave
};

}  // namespace race_check
