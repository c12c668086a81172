/*
 * Decodes captured bytes piece by piece, escaping each into one reused string that is written
 * before the next piece.
 */
#include "reports/escaped_pieces.hpp"

#include "platform/utf8.hpp"

namespace harness {

Status write_escaped_in_pieces(std::string_view bytes, AppendEscaped escape, Output& out) {
    std::string escaped;
    return platform::lossy_utf8_in_pieces(bytes, [&](std::string_view text) {
        escaped.clear();
        escape(escaped, text);
        return out.write(escaped);
    });
}

}  // namespace harness
