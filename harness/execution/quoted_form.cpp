// The quoted form of a text inside failure messages. What counts as printable:
//
//   escaped as \u{hex}: control (Cc) and format (Cf) characters, line and paragraph separators
//   (Zl, Zp), unassigned (Cn), private-use (Co) and surrogate (Cs) code points, every space
//   separator (Zs) other than the ASCII space, and every combining mark (Mn, Mc, Me), which would
//   otherwise fuse with the quote or the character before it;
//   unchanged: letters, digits, punctuation, symbols (emoji included) and the ASCII space.

#include <utf8proc.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "execution/lossy_utf8.hpp"
#include "harness/panic.hpp"

namespace harness {
namespace {

bool needs_code_point_escape(std::int32_t code_point) {
    switch (utf8proc_category(code_point)) {
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
        case UTF8PROC_CATEGORY_CN:
        case UTF8PROC_CATEGORY_CO:
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME:
            return true;
        case UTF8PROC_CATEGORY_ZS:
            return code_point != ' ';
        default:
            return false;
    }
}

void append_escaped(std::string& out, std::int32_t code_point, std::string_view encoded) {
    switch (code_point) {
        case '\\':
            out += "\\\\";
            return;
        case '"':
            out += "\\\"";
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
    if (needs_code_point_escape(code_point)) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned>(code_point));
        out += hex;
        return;
    }
    out += encoded;
}

}  // namespace

std::string quoted_form(std::string_view text) {
    // Callers decode lossily first; should invalid bytes still arrive, they show as U+FFFD.
    const std::string valid = is_valid_utf8(text) ? std::string(text) : lossy_utf8(text);
    std::string out;
    out.reserve(valid.size() + 2);
    out += '"';
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(valid.data());
    std::size_t at = 0;
    while (at < valid.size()) {
        std::int32_t code_point = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(
            bytes + at, static_cast<utf8proc_ssize_t>(valid.size() - at), &code_point);
        const std::size_t step = length > 0 ? static_cast<std::size_t>(length) : 1;
        append_escaped(out, code_point, std::string_view(valid).substr(at, step));
        at += step;
    }
    out += '"';
    return out;
}

}  // namespace harness
