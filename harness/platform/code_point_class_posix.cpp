// Classifying code points by their general category in utf8proc's Unicode database.

#include <utf8proc.h>

#include "platform/code_point_class.hpp"

namespace harness::platform {

// utf8proc puts values outside the Unicode range in category CN, so they are escaped too,
// including those that the cast turns negative.
bool escapes_in_quoted_text(char32_t code_point) {
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(code_point))) {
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
            // U+00A0 is in this category and is escaped; only U+0020 is shown as itself.
            return code_point != U' ';
        default:
            return false;
    }
}

}  // namespace harness::platform
