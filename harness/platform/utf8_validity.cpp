#include "platform/utf8_validity.hpp"

#include <cstddef>

namespace harness::platform {

namespace {

// The length of the sequence that `byte` begins and the range its second byte must lie in;
// length 0 for a byte that begins none. The ranges exclude overlong forms, surrogates and
// everything above U+10FFFF.
struct SequenceStart {
    std::size_t length;
    unsigned char low;
    unsigned char high;
};

SequenceStart sequence_start(unsigned char byte) {
    if (byte < 0x80) return {1, 0, 0};
    if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Whether the bytes after the first of `sequence` may follow `start`, as far as they go.
bool continues(const SequenceStart& start, std::string_view sequence) {
    for (std::size_t k = 1; k < sequence.size(); ++k) {
        const auto next = static_cast<unsigned char>(sequence[k]);
        const unsigned char low = k == 1 ? start.low : 0x80;
        const unsigned char high = k == 1 ? start.high : 0xBF;
        if (next < low || next > high) return false;
    }
    return true;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const SequenceStart start = sequence_start(static_cast<unsigned char>(bytes[i]));
        if (start.length == 0 || bytes.size() - i < start.length) return false;
        if (!continues(start, bytes.substr(i, start.length))) return false;
        i += start.length;
    }
    return true;
}

std::size_t unfinished_utf8_tail(std::string_view bytes) {
    constexpr std::size_t kLongestTail = 3;
    for (std::size_t back = 1; back <= kLongestTail && back <= bytes.size(); ++back) {
        const std::string_view tail = bytes.substr(bytes.size() - back);
        const auto first = static_cast<unsigned char>(tail[0]);
        if (first >= 0x80 && first <= 0xBF) continue;
        const SequenceStart start = sequence_start(first);
        return start.length > back && continues(start, tail) ? back : 0;
    }
    return 0;
}

}  // namespace harness::platform
