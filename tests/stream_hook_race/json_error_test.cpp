/*
 * Pins the exact debug form of parse errors and the counting of lines and columns behind it. The
 * first test goes through parse_json, so it covers the parser's real messages together with the
 * rules that match them; the others call position_of and debug_form directly, without a parser.
 */
#include "json_error.hpp"

#include <gtest/gtest.h>

#include "session_id.hpp"

namespace race_check {
namespace {

struct ParseCase {
    std::string_view text;
    std::string_view debug_form;
};

TEST(JsonErrorTest, ParseFailuresNameWhatWentWrongAndWhere) {
    // Input that ends too early is reported one column past its last character: "[1" has two, so
    // the column is 3. For a wrong character the column is that of the character where the parser
    // gave up, as in "{\"a\":nul}", where the closing brace in column 9 breaks off the literal.
    const ParseCase cases[] = {
        {"", "Error(\"EOF while parsing a value\", line: 1, column: 1)"},
        {"  \n ", "Error(\"EOF while parsing a value\", line: 2, column: 2)"},
        {"{\"session_id\":", "Error(\"EOF while parsing a value\", line: 1, column: 15)"},
        {"{\"session_id\":\"abc", "Error(\"EOF while parsing a string\", line: 1, column: 19)"},
        {"{\"a\":1", "Error(\"EOF while parsing an object\", line: 1, column: 7)"},
        {"{", "Error(\"EOF while parsing an object\", line: 1, column: 2)"},
        {"[1", "Error(\"EOF while parsing a list\", line: 1, column: 3)"},
        {"{} x", "Error(\"trailing characters\", line: 1, column: 4)"},
        {"{}\n\n  }", "Error(\"trailing characters\", line: 3, column: 3)"},
        {"1 2", "Error(\"trailing characters\", line: 1, column: 3)"},
        {"x", "Error(\"expected value\", line: 1, column: 1)"},
        {"{\"a\":nul}", "Error(\"expected value\", line: 1, column: 9)"},
        {"{1:2}", "Error(\"key must be a string\", line: 1, column: 2)"},
        {"{\"a\" 1}", "Error(\"expected `:`\", line: 1, column: 6)"},
        {"{\"a\":1]", "Error(\"expected `,` or `}`\", line: 1, column: 7)"},
        {"[1 2]", "Error(\"expected `,` or `]`\", line: 1, column: 4)"},
        {"\"a\tb\"", "Error(\"control character in a string\", line: 1, column: 3)"},
        {"\"\\q\"", "Error(\"invalid escape\", line: 1, column: 3)"},
        {"-", "Error(\"invalid number\", line: 1, column: 2)"},
        // Columns count characters, not bytes: "é" is two bytes and one column.
        {"\n{\"s\":\"\xc3\xa9\" x}", "Error(\"expected `,` or `}`\", line: 2, column: 10)"},
        // A number too large for a double is an error of its own, placed at the number.
        {"{\"session_id\":\"x\",\n \"n\":1e400}",
         "Error(\"number out of range\", line: 2, column: 6)"},
    };
    for (const ParseCase& c : cases) {
        auto parsed = parse_json(c.text);
        // ASSERT rather than EXPECT: error() may be read only when parsing failed.
        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.error().debug_form(), c.debug_form) << c.text;
    }
}

TEST(JsonErrorTest, PositionCountsLinesAndCharacters) {
    EXPECT_EQ(position_of("abc", 0).column, 1u);
    EXPECT_EQ(position_of("abc", 3).column, 4u);
    EXPECT_EQ(position_of("ab\ncd", 2).line, 1u);  // the newline itself ends line 1
    EXPECT_EQ(position_of("ab\ncd", 2).column, 3u);
    EXPECT_EQ(position_of("ab\ncd", 4).line, 2u);
    // Offset 4 is the "d"; its line starts at offset 3, so one character stands before it and the
    // column is 2.
    EXPECT_EQ(position_of("ab\ncd", 4).column, 2u);
    // The second byte of "é" belongs to the character in column 1.
    EXPECT_EQ(position_of("\xc3\xa9x", 1).column, 1u);
    EXPECT_EQ(position_of("\xc3\xa9x", 2).column, 2u);
    // An offset beyond the text is cut to its size: 99 becomes 2, just past the "b".
    EXPECT_EQ(position_of("ab", 99).column, 3u);
}

// Quotes inside the description come out escaped, so they cannot be taken for its end.
TEST(JsonErrorTest, DescriptionIsQuoted) {
    EXPECT_EQ((JsonParseError{"a \"b\"", 3, 7}).debug_form(),
              "Error(\"a \\\"b\\\"\", line: 3, column: 7)");
}

}  // namespace
}  // namespace race_check
