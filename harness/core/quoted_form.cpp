// The quoted forms of a text and of a character inside failure messages. What counts as
// printable:
//
//   escaped as \u{hex}: control (Cc) and format (Cf) characters, line and paragraph separators
//   (Zl, Zp), unassigned (Cn), private-use (Co) and surrogate (Cs) code points, every space
//   separator (Zs) other than the ASCII space, and every combining mark (Mn, Mc, Me), which would
//   otherwise fuse with the quote or the character before it;
//   unchanged: letters, digits, punctuation, symbols (emoji included) and the ASCII space.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "harness/panic.hpp"
#include "harness/value_text.hpp"
#include "platform/code_point_class.hpp"
#include "platform/utf8.hpp"

namespace harness {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

// The code point that the valid UTF-8 sequence at the front of `bytes` encodes, and its length.
struct Decoded {
    char32_t code_point;
    std::size_t length;
};

Decoded decode_valid(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        code_point = (code_point << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return {code_point, length};
}

// `quote` is the delimiter of the form, the one quote character that is escaped.
void append_escaped(std::string& out, char32_t code_point, std::string_view encoded, char quote) {
    if (code_point == static_cast<unsigned char>(quote)) {
        out += '\\';
        out += quote;
        return;
    }
    switch (code_point) {
        case '\\':
            out += "\\\\";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\0':
            out += "\\0";
            return;
        default:
            break;
    }
    if (code_point > kLastCodePoint || platform::escapes_in_quoted_text(code_point)) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned>(code_point));
        out += hex;
        return;
    }
    out += encoded;
}

// The UTF-8 bytes of a code point that is shown unescaped (never a surrogate): a lead byte
// marking the length, then six bits in each continuation byte.
std::string utf8_encoding(char32_t code_point) {
    if (code_point < 0x80) return std::string(1, static_cast<char>(code_point));
    constexpr unsigned kLeadMarks[] = {0, 0xC0, 0xE0, 0xF0};
    const int continuations = code_point < 0x800 ? 1 : code_point < 0x10000 ? 2 : 3;
    std::string out(
        1, static_cast<char>(kLeadMarks[continuations] | (code_point >> (6 * continuations))));
    for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6)
        out += static_cast<char>(0x80 | ((code_point >> shift) & 0x3F));
    return out;
}

// The length of the valid UTF-8 sequence at the front of `bytes`; 0 when none starts there.
std::size_t valid_sequence_length(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC0 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF8 ? 4
                                             : 0;
    if (length == 0 || length > bytes.size()) return 0;
    return platform::is_valid_utf8(bytes.substr(0, length)) ? length : 0;
}

}  // namespace

namespace detail {

std::string exact_quoted_form(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = valid_sequence_length(text.substr(at));
        if (length == 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x",
                          static_cast<unsigned>(static_cast<unsigned char>(text[at])));
            out += hex;
            ++at;
            continue;
        }
        const Decoded decoded = decode_valid(text.substr(at));
        append_escaped(out, decoded.code_point, text.substr(at, length), '"');
        at += length;
    }
    out += '"';
    return out;
}

}  // namespace detail

std::string quoted_form(std::string_view text) {
    // Callers decode lossily first; should invalid bytes still arrive, they show as U+FFFD.
    const std::string valid =
        platform::is_valid_utf8(text) ? std::string(text) : platform::lossy_utf8(text);
    std::string out;
    out.reserve(valid.size() + 2);
    out += '"';
    std::size_t at = 0;
    while (at < valid.size()) {
        const Decoded decoded = decode_valid(std::string_view(valid).substr(at));
        append_escaped(out, decoded.code_point, std::string_view(valid).substr(at, decoded.length),
                       '"');
        at += decoded.length;
    }
    out += '"';
    return out;
}

std::string char_form(char32_t code_point) {
    std::string out = "'";
    append_escaped(out, code_point, utf8_encoding(code_point), '\'');
    out += '\'';
    return out;
}

}  // namespace harness
