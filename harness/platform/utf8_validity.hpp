#pragma once
// Whether bytes are valid UTF-8, for the platform units that hand out text (environment
// variables, text files). Portable.

#include <string_view>

namespace harness::platform {

// False for any ill-formed sequence: overlong forms, surrogates, code points above U+10FFFF,
// stray continuation bytes and truncated sequences.
bool is_valid_utf8(std::string_view bytes);

}  // namespace harness::platform
