#pragma once
// Reading a stringized macro argument list (#__VA_ARGS__) the way the compiler split it: the
// scan that skips string and character literals, and the split at the commas that stand
// outside brackets and literals.

#include <cstddef>
#include <string_view>
#include <vector>

namespace harness::detail {

// `text` without the spaces, tabs and line feeds at either end.
std::string_view trimmed_spelling(std::string_view text);

// Where the literal opened by the quote at `at` ends: just past its closing quote.
std::size_t literal_end(std::string_view text, std::size_t at);

// Calls `visit(i)` for each place `i` of `text` outside string and character literals;
// `visit` returns how many characters it took (at least 1).
template <class Visit>
void outside_literals(std::string_view text, Visit visit) {
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '"' || text[i] == '\'')
            i = literal_end(text, i);
        else
            i += visit(i);
    }
}

// The arguments of a stringized argument list as the compiler reads them: split at the commas
// outside parentheses, brackets, braces and literals, each trimmed. With `angle_brackets`,
// commas inside <> stay too (a list of types, where < is never a comparison).
std::vector<std::string_view> spelled_list(std::string_view text, bool angle_brackets);

// The pieces between the commas outside parentheses, brackets, braces and literals (and, with
// `angle_brackets`, outside <>), untrimmed, so that joining them with commas gives `text` back.
std::vector<std::string_view> spelled_pieces(std::string_view text, bool angle_brackets);

}  // namespace harness::detail
