// Classifying code points with the system's character types (GetStringTypeW). The system
// gives no general category, so the classes are read from its flags: control characters
// (C1_CNTRL), spaces (C1_SPACE, C1_BLANK), combining marks (C3_NONSPACING or C3_VOWELMARK on a
// code point that is no letter, C3_ALPHA) and code points it does not know (no C1_DEFINED).
// The diacritic flag is not used: the system sets it on spacing characters such as "^" and
// "`". Spacing marks that the system flags as neither are shown. Format characters are not
// flagged apart by the system; the common ones are listed here. Above U+FFFF the system types
// the two surrogate halves only, so there the planes decide: the tag and variation-selector
// block and the private-use planes are escaped, everything else (emoji included) is shown.

#include <windows.h>

#include "platform/code_point_class.hpp"

namespace harness::platform {

namespace {

bool is_format_character(char32_t c) {
    return c == 0x00AD || (c >= 0x0600 && c <= 0x0605) || c == 0x061C || c == 0x06DD ||
           c == 0x070F || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
           (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

bool escapes_beyond_basic_plane(char32_t c) {
    if (c >= 0xE0000 && c <= 0xE0FFF) return true;  // tags and variation selectors
    if (c >= 0xF0000) return true;                  // the private-use planes
    if ((c & 0xFFFE) == 0xFFFE) return true;        // the last two of every plane: unassigned
    return c >= 0x1D173 && c <= 0x1D17A;            // musical formatting characters
}

}  // namespace

bool escapes_in_quoted_text(char32_t code_point) {
    if (code_point > 0x10FFFF) return true;
    if (code_point > 0xFFFF) return escapes_beyond_basic_plane(code_point);
    if (code_point >= 0xD800 && code_point <= 0xDFFF) return true;  // surrogates
    if (code_point >= 0xE000 && code_point <= 0xF8FF) return true;  // private use
    if (code_point == U' ') return false;
    if (code_point == 0x2028 || code_point == 0x2029) return true;  // line, paragraph separators
    if (is_format_character(code_point)) return true;
    const wchar_t unit = static_cast<wchar_t>(code_point);
    WORD type1 = 0;
    WORD type3 = 0;
    if (!GetStringTypeW(CT_CTYPE1, &unit, 1, &type1) ||
        !GetStringTypeW(CT_CTYPE3, &unit, 1, &type3))
        return true;
    if ((type1 & C1_DEFINED) == 0) return true;
    if (type1 & (C1_CNTRL | C1_SPACE | C1_BLANK)) return true;
    // Precomposed letters ("é") carry the mark flags of their decomposition but are letters.
    return (type3 & (C3_NONSPACING | C3_VOWELMARK)) != 0 && (type3 & C3_ALPHA) == 0;
}

}  // namespace harness::platform
