/*
 * Checks the two ways report text is put into XML: wrapping captured output in CDATA sections and
 * escaping an attribute value. Each suite is driven by a table that pairs an input with the exact
 * bytes expected. The CDATA table runs through two tests, one wrapping the whole text at once and
 * one gathering it from small pieces, so both routes are held to the same result.
 */
#include "reports/xml_writer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "reports/report_builders_for_tests.hpp"

namespace harness {
namespace {

using namespace test_support;

// U+FFFD in UTF-8. It stands in for bytes that do not decode and for characters that XML forbids.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct TextCase {
    std::string input;
    std::string written;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. It makes a failing row show its input in its message.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << visible(c.input);
}

class CdataTest : public testing::TestWithParam<TextCase> {};

TEST_P(CdataTest, WrapsOutputInSectionsWithoutLineFeeds) {
    const std::string wrapped = xml_cdata_wrapped(GetParam().input);
    EXPECT_EQ(wrapped, GetParam().written);
    // Also guards the table itself: an expected text with a raw line feed would pass the equality
    // above but fail here.
    EXPECT_EQ(wrapped.find('\n'), std::string::npos);
}

// Small pieces cut the text anywhere, inside a section break too: the written pieces must join
// into the same text.
TEST_P(CdataTest, WritingInPiecesGivesTheSameText) {
    for (std::size_t piece_bytes : {1, 2, 3}) {
        std::string joined;
        const Status done = xml_cdata_wrapped_in_pieces(
            GetParam().input,
            [&](std::string_view text) {
                joined += text;
                // The sink never fails, so the status that comes back at the end must be ok.
                return Status{};
            },
            piece_bytes);
        EXPECT_TRUE(done.ok());
        EXPECT_EQ(joined, GetParam().written) << "pieces of " << piece_bytes;
    }
}

// A line feed leaves the section as a reference, and a section is written before and after a run
// of them even when empty, yet none between two adjacent ones. The sequences "]]>" and "<?" are
// split over two sections, so neither appears whole in the text.
INSTANTIATE_TEST_SUITE_P(
    Outputs, CdataTest,
    testing::Values(
        TextCase{"", "<![CDATA[]]>"}, TextCase{"plain", "<![CDATA[plain]]>"},
        TextCase{"a\nb", "<![CDATA[a]]>&#xA;<![CDATA[b]]>"},
        TextCase{"done\n", "<![CDATA[done]]>&#xA;<![CDATA[]]>"},
        TextCase{"\nthread", "<![CDATA[]]>&#xA;<![CDATA[thread]]>"},
        TextCase{"a\n\nb", "<![CDATA[a]]>&#xA;&#xA;<![CDATA[b]]>"},
        TextCase{"\n\n", "<![CDATA[]]>&#xA;&#xA;<![CDATA[]]>"},
        // A printed section opener at a line's end is text, not an empty section to drop.
        TextCase{"x<![CDATA[\ny", "<![CDATA[x<![CDATA[]]>&#xA;<![CDATA[y]]>"},
        TextCase{"x]]>y", "<![CDATA[x]]]]><![CDATA[>y]]>"},
        TextCase{"]]]>]]>>", "<![CDATA[]]]]]><![CDATA[>]]]]><![CDATA[>>]]>"},
        TextCase{"<<??", "<![CDATA[<<]]><![CDATA[??]]>"},
        TextCase{"<?xml", "<![CDATA[<]]><![CDATA[?xml]]>"},
        TextCase{"]]>\n<?", "<![CDATA[]]]]><![CDATA[>]]>&#xA;<![CDATA[<]]><![CDATA[?]]>"},
        TextCase{"a\r\nb\t<&>", "<![CDATA[a\r]]>&#xA;<![CDATA[b\t<&>]]>"},
        TextCase{"\xC3\xA9", "<![CDATA[\xC3\xA9]]>"},
        TextCase{"a\xFF"
                 "b",
                 "<![CDATA[a" + std::string(kReplacement) + "b]]>"},
        TextCase{"\x1B[31m\x7F", "<![CDATA[" + std::string(kReplacement) + "[31m\x7F]]>"},
        TextCase{std::string("a\0b", 3), "<![CDATA[a" + std::string(kReplacement) + "b]]>"},
        TextCase{"\xEF\xBF\xBE\xEF\xBF\xBF",
                 "<![CDATA[" + std::string(kReplacement) + std::string(kReplacement) + "]]>"}));

class AttributeTest : public testing::TestWithParam<TextCase> {};

TEST_P(AttributeTest, EscapesForADoubleQuotedValue) {
    EXPECT_EQ(xml_attribute_value(GetParam().input), GetParam().written);
}

// Tab, carriage return and line feed become references, because a parser turns literal ones in an
// attribute into spaces. The apostrophe stays, as it cannot end a double-quoted value.
INSTANTIATE_TEST_SUITE_P(
    Values, AttributeTest,
    testing::Values(TextCase{"stream_and_hook_check_deliver_exactly_once",
                             "stream_and_hook_check_deliver_exactly_once"},
                    TextCase{"a::b - c (line 3)", "a::b - c (line 3)"}, TextCase{"", ""},
                    TextCase{"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e'f"},
                    TextCase{"one\ntwo\r\tthree", "one&#xA;two&#xD;&#x9;three"},
                    TextCase{"\xC3\xA9\xE2\x9C\x93", "\xC3\xA9\xE2\x9C\x93"},
                    TextCase{"bad\xC3", "bad" + std::string(kReplacement)},
                    TextCase{"\x01\x1F", std::string(kReplacement) + std::string(kReplacement)},
                    TextCase{"\xEF\xBF\xBF", std::string(kReplacement)},
                    TextCase{"\xEF\xBF\xBD", std::string(kReplacement)}));

}  // namespace
}  // namespace harness
