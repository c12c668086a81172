#pragma once
// UTF-8 for every unit that hands out or shows text: whether bytes are valid, and decoding them
// with every invalid sequence turned into U+FFFD, which never fails. Portable.

#include <cstddef>
#include <string>
#include <string_view>

namespace harness::platform {

// False for any ill-formed sequence: overlong forms, surrogates, code points above U+10FFFF,
// stray continuation bytes and truncated sequences.
bool is_valid_utf8(std::string_view bytes);

// Each maximal invalid subpart (as the Unicode standard recommends) is one U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// How many bytes at the end of `bytes` begin a well-formed sequence that is still missing its
// last bytes (0 to 3): a writer that receives text in pieces holds them back for the next piece.
std::size_t unfinished_utf8_tail(std::string_view bytes);

}  // namespace harness::platform
