// Splitting a stringized macro argument list (#__VA_ARGS__) back into its arguments.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/spelled_pieces.hpp"
#include "harness/failure_context.hpp"

namespace harness::detail {

std::string_view trimmed_spelling(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n");
    // Blank text has no first character to start from and gives an empty view.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// `at` must be the index of the opening quote, since that character decides which quote closes the
// literal.
std::size_t literal_end(std::string_view text, std::size_t at) {
    const char quote = text[at];
    for (++at; at < text.size(); ++at) {
        // Skips the escaped character, so the \" inside a literal does not end it.
        if (text[at] == '\\')
            ++at;
        else if (text[at] == quote)
            return at + 1;
    }
    // An unclosed literal takes the rest; returning the size also covers a final backslash, which
    // moves `at` past the end.
    return text.size();
}

std::vector<std::string_view> spelled_pieces(std::string_view text, bool angle_brackets) {
    std::vector<std::string_view> pieces;
    int depth = 0;
    std::size_t start = 0;
    outside_literals(text, [&](std::size_t at) -> std::size_t {
        const char c = text[at];
        if (c == '(' || c == '[' || c == '{' || (angle_brackets && c == '<')) ++depth;
        if (c == ')' || c == ']' || c == '}' || (angle_brackets && c == '>')) --depth;
        // Only a comma at depth 0 splits: f(a, b), "x,y" gives two pieces, because the literal's
        // comma is not visited.
        if (c == ',' && depth == 0) {
            pieces.push_back(text.substr(start, at - start));
            start = at + 1;
        }
        return 1;
    });
    // The last piece has no comma after it, so even an empty text gives one empty piece.
    pieces.push_back(text.substr(start));
    return pieces;
}

std::vector<std::string_view> spelled_list(std::string_view text, bool angle_brackets) {
    std::vector<std::string_view> pieces = spelled_pieces(text, angle_brackets);
    for (std::string_view& piece : pieces) piece = trimmed_spelling(piece);
    return pieces;
}

void append_captured(std::string& message, std::string_view expressions, const std::string* values,
                     std::size_t count) {
    // Angle brackets do not group here, as < may be a comparison: a < b, c > d is two expressions.
    // `values` must hold `count` strings; a value without a name is shown as "?".
    const std::vector<std::string_view> names = spelled_list(expressions, false);
    for (std::size_t index = 0; index < count; ++index) {
        message.append("\nnote: ")
            .append(index < names.size() ? names[index] : "?")
            .append(" := ")
            .append(values[index]);
    }
}

}  // namespace harness::detail
