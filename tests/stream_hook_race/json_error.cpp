/*
 * Turns the JSON parser's exceptions into a short description with a line and a column.
 * json_parse_error takes the byte position from the exception and the description from its
 * message, through description_of and the kRules table; json_number_error gets no position and
 * searches the text for the number that the message quotes. Both hand a byte offset to
 * position_of, which does the counting. The matching relies on the wording of the parser's
 * messages, so a parser that words them differently changes the descriptions.
 */
#include "json_error.hpp"

#include <algorithm>
#include <array>

#include "harness/panic.hpp"

namespace race_check {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx: of the two bytes of "é", 0xC3 starts a
// character and 0xA9 does not.
bool starts_a_character(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// The parser's explanation reads "... while parsing <context> - <detail>"; both are matched
// against the cases below, first match wins.
struct DescriptionRule {
    std::string_view context;  // empty: any context
    std::string_view detail;   // a part of the detail; empty: any detail
    std::string_view description;
};

// The order carries meaning. The specific string faults stand before "invalid string", which the
// parser puts in front of them too. The end-of-input rules stand before the context rules, so "{"
// gives "EOF while parsing an object" although its context is "object key". The semicolon in ";
// expected end of input" keeps that rule from matching "unexpected end of input". The last rule,
// empty in both fields, takes whatever is left.
constexpr std::array kRules{
    DescriptionRule{"", "missing closing quote", "EOF while parsing a string"},
    DescriptionRule{"", "control character", "control character in a string"},
    DescriptionRule{"", "after backslash", "invalid escape"},
    DescriptionRule{"", "must be followed by 4 hex digits", "invalid escape"},
    DescriptionRule{"", "surrogate", "invalid unicode code point"},
    DescriptionRule{"", "invalid string", "invalid string"},
    DescriptionRule{"", "invalid number", "invalid number"},
    DescriptionRule{"", "; expected end of input", "trailing characters"},
    DescriptionRule{"value", "unexpected end of input", "EOF while parsing a value"},
    DescriptionRule{"array", "unexpected end of input", "EOF while parsing a list"},
    DescriptionRule{"", "unexpected end of input", "EOF while parsing an object"},
    DescriptionRule{"object key", "", "key must be a string"},
    DescriptionRule{"object separator", "", "expected `:`"},
    DescriptionRule{"object", "", "expected `,` or `}`"},
    DescriptionRule{"array", "", "expected `,` or `]`"},
    DescriptionRule{"", "", "expected value"},
};

// The result views a string literal of the table, not `explanation`, so it stays valid after the
// exception is gone.
std::string_view description_of(std::string_view explanation) {
    constexpr std::string_view kContextStart = "while parsing ";
    constexpr std::string_view kDetailStart = " - ";
    std::string_view context;
    std::string_view detail = explanation;
    // Without this phrase the context stays empty and the whole message serves as the detail, so
    // only rules for any context can match.
    if (const auto at = explanation.find(kContextStart); at != std::string_view::npos) {
        const std::string_view rest = explanation.substr(at + kContextStart.size());
        const auto dash = rest.find(kDetailStart);
        context = rest.substr(0, dash);
        detail = dash == std::string_view::npos ? std::string_view{}
                                                : rest.substr(dash + kDetailStart.size());
    }
    for (const DescriptionRule& rule : kRules) {
        // The context must be equal, so the "object" rule does not take "object key"; the detail
        // need only contain the rule's text, and an empty text is found in every detail.
        if (!rule.context.empty() && rule.context != context) continue;
        if (detail.find(rule.detail) == std::string_view::npos) continue;
        return rule.description;
    }
    return "invalid JSON";
}

}  // namespace

std::string JsonParseError::debug_form() const {
    return "Error(" + harness::quoted_form(description) + ", line: " + std::to_string(line) +
           ", column: " + std::to_string(column) + ")";
}

TextPosition position_of(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t line_start =
        before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    const auto line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::string_view on_line = before.substr(line_start);
    auto characters =
        static_cast<std::size_t>(std::count_if(on_line.begin(), on_line.end(), starts_a_character));
    // A failing byte that continues a character belongs to the character already counted.
    const bool inside_character = offset < text.size() && !starts_a_character(text[offset]);
    // Only the bytes before the offset were counted, so for "é" at offset 1 its first byte has
    // already added one; taking it back gives column 1. The check for zero keeps the unsigned
    // count from wrapping when a line begins with a continuation byte.
    if (inside_character && characters > 0) --characters;
    return TextPosition{line + 1, characters + 1};
}

// For "{} x" the parser stops at byte 4, which becomes offset 3 and so column 4. A byte of 0 is
// kept at offset 0 instead of wrapping around.
JsonParseError json_parse_error(std::string_view text,
                                const nlohmann::json::parse_error& exception) {
    // The parser reports the 1-based position of the last byte it read, one past the end for
    // an input that ended too early.
    const std::size_t offset = exception.byte == 0 ? 0 : exception.byte - 1;
    const TextPosition position = position_of(text, offset);
    return JsonParseError{std::string(description_of(exception.what())), position.line,
                          position.column};
}

JsonParseError json_number_error(std::string_view text,
                                 const nlohmann::json::out_of_range& exception) {
    // The message ends with the number in single quotes: "... number overflow parsing '1e400'".
    const std::string_view message = exception.what();
    const std::size_t close = message.rfind('\'');
    // With the closing quote at 0 there is nothing before it to search, and `close - 1` would wrap
    // and find the same quote again.
    const std::size_t open = close == 0 || close == std::string_view::npos
                                 ? std::string_view::npos
                                 : message.rfind('\'', close - 1);
    // When the message quotes no number, or the text does not contain it, the error is placed just
    // past the end of the text.
    std::size_t offset = text.size();
    if (open != std::string_view::npos) {
        const std::size_t found = text.find(message.substr(open + 1, close - open - 1));
        if (found != std::string_view::npos) offset = found;
    }
    const TextPosition position = position_of(text, offset);
    return JsonParseError{"number out of range", position.line, position.column};
}

}  // namespace race_check
