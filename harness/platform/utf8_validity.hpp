#pragma once
// Whether bytes are valid UTF-8, for the platform units that hand out text (environment
// variables, text files). Portable.

#include <cstddef>
#include <string_view>

namespace harness::platform {

// False for any ill-formed sequence: overlong forms, surrogates, code points above U+10FFFF,
// stray continuation bytes and truncated sequences.
bool is_valid_utf8(std::string_view bytes);

// How many bytes at the end of `bytes` begin a well-formed sequence that is still missing its
// last bytes (0 to 3): a writer that receives text in pieces holds them back for the next piece.
std::size_t unfinished_utf8_tail(std::string_view bytes);

}  // namespace harness::platform
