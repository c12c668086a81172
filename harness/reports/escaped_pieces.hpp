#pragma once
// Writing a large captured output inside a quoted text of a report (a JSON string, any other
// style's quoted value): decoded as lossy UTF-8 and escaped piece by piece, so that neither the
// decoded nor the escaped whole is ever held.
//
//   Status written = write_escaped_in_pieces(output, append_json_escaped, out);

#include <string>
#include <string_view>

#include "harness/result.hpp"
#include "reports/output.hpp"

namespace harness {

// Appends the escaped form of `text` to `out`.
using AppendEscaped = void (*)(std::string& out, std::string_view text);

// `bytes` decoded as lossy UTF-8 (each invalid sequence becomes U+FFFD), handed to `escape` in
// pieces of about platform::kDecodingPieceBytes that never split a character, each escaped
// piece written to `out` at once. Stops at the first failed write and returns its error.
Status write_escaped_in_pieces(std::string_view bytes, AppendEscaped escape, Output& out);

}  // namespace harness
