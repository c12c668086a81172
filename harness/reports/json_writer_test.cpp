/*
 * Checks the escaping and the line builder without a formatter around them. The escaping is
 * compared with a table of inputs and expected texts and also read back with nlohmann-json, so it
 * is tested both for its exact form and for its meaning. The builder is checked for order,
 * separators and number formats.
 */
#include "reports/json_writer.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "reports/report_builders_for_tests.hpp"

namespace harness {
namespace {

using namespace test_support;

std::string escaped(std::string_view text) {
    std::string out;
    append_json_escaped(out, text);
    return out;
}

struct EscapeCase {
    std::string input;
    std::string written;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << visible(c.input);
}

class JsonEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(JsonEscapeTest, ReplacesExactlyTheTabledBytes) {
    EXPECT_EQ(escaped(GetParam().input), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, JsonEscapeTest,
    testing::Values(EscapeCase{"\x08", "\\b"}, EscapeCase{"\t", "\\t"}, EscapeCase{"\n", "\\n"},
                    EscapeCase{"\x0C", "\\f"}, EscapeCase{"\r", "\\r"}, EscapeCase{"\"", "\\\""},
                    EscapeCase{"\\", "\\\\"}, EscapeCase{std::string(1, '\0'), "\\u0000"},
                    EscapeCase{"\x01", "\\u0001"}, EscapeCase{"\x0B", "\\u000b"},
                    EscapeCase{"\x1B", "\\u001b"}, EscapeCase{"\x1F", "\\u001f"},
                    EscapeCase{"\x7F", "\\u007f"}, EscapeCase{" ~/'<>&", " ~/'<>&"},
                    EscapeCase{"gr\xC3\xBC\xC3\x9F \xE2\x9C\x93",
                               "gr\xC3\xBC\xC3\x9F \xE2\x9C\x93"},
                    EscapeCase{"\x80\xFF", "\x80\xFF"},
                    EscapeCase{"a\"b\\c\td\x1B[0m", "a\\\"b\\\\c\\td\\u001b[0m"},
                    EscapeCase{"", ""}));

TEST(JsonEscape, EveryAsciiByteReadsBackUnchanged) {
    for (int byte = 0; byte < 0x80; ++byte) {
        const std::string original(1, static_cast<char>(byte));
        // An unescaped quote, backslash or byte below 0x20 would make the literal invalid and
        // parse() throw.
        const auto parsed = nlohmann::json::parse("\"" + escaped(original) + "\"");
        EXPECT_EQ(parsed.get<std::string>(), original) << "byte " << byte;
    }
}

TEST(JsonEscape, AppendsToWhatIsAlreadyThere) {
    std::string out = "x";
    append_json_escaped(out, "\n");
    EXPECT_EQ(out, "x\\n");
}

TEST(JsonLine, JoinsMembersInCallOrder) {
    const std::string line = JsonLine()
                                 .text("type", "suite")
                                 .integer("count", 18446744073709551615u)
                                 .floating("time", 1.5)
                                 .boolean("yes", true)
                                 .boolean("no", false)
                                 .text("name", "a\"b")
                                 .finish();
    EXPECT_EQ(line,
              "{ \"type\": \"suite\", \"count\": 18446744073709551615, \"time\": 1.5, "
              "\"yes\": true, \"no\": false, \"name\": \"a\\\"b\" }\n");
    const auto parsed = nlohmann::json::parse(line);
    // Read as an unsigned 64-bit integer, since 2^64 - 1 fits neither a signed one nor, exactly, a
    // double.
    EXPECT_EQ(parsed["count"].get<std::uint64_t>(), 18446744073709551615u);
    EXPECT_EQ(parsed["name"], "a\"b");
}

TEST(JsonLine, OneMemberHasNoSeparator) {
    EXPECT_EQ(JsonLine().integer("n", 0).finish(), "{ \"n\": 0 }\n");
}

}  // namespace
}  // namespace harness
