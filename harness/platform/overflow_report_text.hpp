#pragma once
// The stack-overflow report's bytes, built without allocating: the handler that writes it runs
// on what is left of a broken stack (a signal handler on POSIX), so it may use stack buffers
// only. Portable; shared by stack_overflow_posix.cpp and stack_overflow_windows.cpp.
//
//   OverflowReportText text(name, id);
//   write(2, text.data(), text.size());

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace harness::platform {

// Longest thread name kept for the report; a longer one is cut.
inline constexpr std::size_t kOverflowNameBytes = 256;

// "\nthread '{name}' ({id}) has overflowed its stack\n"
class OverflowReportText {
  public:
    OverflowReportText(std::string_view name, std::uint64_t id) {
        append("\nthread '");
        append(name.substr(0, kOverflowNameBytes));
        append("' (");
        append_decimal(id);
        append(") has overflowed its stack\n");
    }

    const char* data() const { return text_; }
    std::size_t size() const { return used_; }

  private:
    void append(std::string_view piece) {
        const std::size_t n = std::min(piece.size(), sizeof text_ - used_);
        for (std::size_t i = 0; i < n; ++i) text_[used_ + i] = piece[i];
        used_ += n;
    }

    void append_decimal(std::uint64_t value) {
        char digits[20];
        std::size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0 && used_ < sizeof text_) text_[used_++] = digits[--count];
    }

    char text_[kOverflowNameBytes + 96];
    std::size_t used_ = 0;
};

}  // namespace harness::platform
