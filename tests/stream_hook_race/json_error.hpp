#pragma once
// Why a text is not one JSON value, and where: the error of reading the listener's info file.
//
//   race_check::JsonParseError error = race_check::json_parse_error(text, exception);
//   error.debug_form();  // Error("trailing characters", line: 1, column: 4)

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace race_check {

struct JsonParseError {
    std::string description;  // what went wrong, in a few words
    std::size_t line;         // 1-based
    std::size_t column;       // 1-based, in characters of that line

    std::string debug_form() const;
};

inline std::string debug_form(const JsonParseError& error) {
    return error.debug_form();
}

// Line and column of the byte at `offset` (0-based) in `text`: the line counts the newlines
// before it, the column the characters before it on its line, both from 1. An offset at the
// end of the text is the place just past its last character.
struct TextPosition {
    std::size_t line;
    std::size_t column;
};
TextPosition position_of(std::string_view text, std::size_t offset);

// The error for `exception`, thrown while parsing `text`.
JsonParseError json_parse_error(std::string_view text,
                                const nlohmann::json::parse_error& exception);

// The error for a number too large for a double ("1e400"), which the parser reports without a
// position: the position is that of the number's first appearance in `text`.
JsonParseError json_number_error(std::string_view text,
                                 const nlohmann::json::out_of_range& exception);

}  // namespace race_check
