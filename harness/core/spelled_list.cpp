// Splitting a stringized macro argument list (#__VA_ARGS__) back into its arguments.

#include <string_view>
#include <vector>

#include "harness/failure_context.hpp"

namespace harness::detail {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// Where the literal opened by the quote at `at` ends: just past its closing quote.
std::size_t literal_end(std::string_view text, std::size_t at) {
    const char quote = text[at];
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\')
            ++at;
        else if (text[at] == quote)
            return at + 1;
    }
    return text.size();
}

}  // namespace

std::vector<std::string_view> spelled_list(std::string_view text, bool angle_brackets) {
    std::vector<std::string_view> pieces;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == '"' || c == '\'') {
            at = literal_end(text, at);
            continue;
        }
        if (c == '(' || c == '[' || c == '{' || (angle_brackets && c == '<')) ++depth;
        if (c == ')' || c == ']' || c == '}' || (angle_brackets && c == '>')) --depth;
        if (c == ',' && depth == 0) {
            pieces.push_back(trimmed(text.substr(start, at - start)));
            start = at + 1;
        }
        ++at;
    }
    pieces.push_back(trimmed(text.substr(start)));
    return pieces;
}

}  // namespace harness::detail
