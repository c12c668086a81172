#pragma once
// Decoding bytes as UTF-8 where every invalid sequence becomes U+FFFD; it never fails.

#include <string>
#include <string_view>

namespace harness {

// Each maximal invalid subpart (as the Unicode standard recommends) is one U+FFFD.
std::string lossy_utf8(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

}  // namespace harness
