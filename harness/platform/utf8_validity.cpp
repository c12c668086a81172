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

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const SequenceStart start = sequence_start(static_cast<unsigned char>(bytes[i]));
        if (start.length == 0 || bytes.size() - i < start.length) return false;
        for (std::size_t k = 1; k < start.length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            const unsigned char low = k == 1 ? start.low : 0x80;
            const unsigned char high = k == 1 ? start.high : 0xBF;
            if (next < low || next > high) return false;
        }
        i += start.length;
    }
    return true;
}

}  // namespace harness::platform
