#pragma once
// UTF-8 for every unit that hands out or shows text: whether bytes are valid, and decoding them
// with every invalid sequence turned into U+FFFD, which never fails. Portable.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "harness/result.hpp"

namespace harness::platform {

inline constexpr std::size_t kDecodingPieceBytes = 64 * 1024;

// False for any ill-formed sequence: overlong forms, surrogates, code points above U+10FFFF,
// stray continuation bytes and truncated sequences.
bool is_valid_utf8(std::string_view bytes);

// Each maximal invalid subpart (as the Unicode standard recommends) is one U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// lossy_utf8(bytes) handed to `take` run by run: each stretch of valid bytes as it stands in
// `bytes`, each invalid part as one U+FFFD. It allocates nothing, so a writer that must not
// (a fatal-signal report) can decode with it.
using TextRunSink = void (*)(std::string_view run, void* context);
// The sink that appends each run to the std::string `text` points at.
void append_run(std::string_view run, void* text);
void lossy_utf8_runs(std::string_view bytes, TextRunSink take, void* context);

// How many bytes at the end of `bytes` begin a well-formed sequence that is still missing its
// last bytes (0 to 3): a writer that receives text in pieces holds them back for the next piece.
std::size_t unfinished_utf8_tail(std::string_view bytes);

// Where a piece of `bytes` that starts at `from` ends: at least `piece_bytes` later (or at the
// end), before an ASCII byte. Decoding restarts before every ASCII byte, so pieces decoded one
// by one give exactly what decoding the whole gives.
std::size_t decoding_piece_end(std::string_view bytes, std::size_t from, std::size_t piece_bytes);

// lossy_utf8(bytes) handed to `take` in pieces, so that the whole decoded text is never held
// at once; the first error `take` returns ends it and is returned.
Status lossy_utf8_in_pieces(std::string_view bytes,
                            const std::function<Status(std::string_view)>& take,
                            std::size_t piece_bytes = kDecodingPieceBytes);

}  // namespace harness::platform
