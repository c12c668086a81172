#pragma once
// A plain strict UTF-8 decoder and encoder, written apart from the harness's own, for the fuzz
// targets to judge the harness's text functions against. Header only, not part of any library.
//
//   std::optional<test_support::Decoded> next = test_support::decode_at(text, at);
//   if (!next) ...;  // an invalid sequence starts at `at`
//   at += next->length;

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harness::test_support {

struct Decoded {
    std::uint32_t code_point;
    std::size_t length;  // in bytes, 1 to 4
};

// The character that starts at byte `at`; absent for an overlong form, a surrogate, a code
// point past U+10FFFF, a stray continuation byte or a sequence cut short.
inline std::optional<Decoded> decode_at(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t value = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) return Decoded{lead, 1};
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2, value = lead & 0x1Fu, minimum = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3, value = lead & 0x0Fu, minimum = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4, value = lead & 0x07u, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - at < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (byte(i) & 0x3Fu);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return Decoded{value, length};
}

// The number of leading bytes that decode without error.
inline std::size_t valid_prefix_length(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::optional<Decoded> next = decode_at(text, at);
        if (!next) break;
        at += next->length;
    }
    return at;
}

inline bool is_valid(std::string_view text) {
    return valid_prefix_length(text) == text.size();
}

// `code_point` (at most U+10FFFF) in UTF-8.
inline std::string encode(std::uint32_t code_point) {
    std::string out;
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
    return out;
}

}  // namespace harness::test_support
