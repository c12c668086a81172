// Feeds arbitrary bytes to the JUnit report's attribute escaping and CDATA wrapping, places
// both in a one-element document and parses it with libxml2. The parsed attribute and element
// text must be the lossily decoded input with every character XML forbids replaced by U+FFFD,
// and neither piece may hold a line feed. Inside CDATA sections a carriage return is kept as
// it is, so the parser's end-of-line handling reads it as a line feed.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/utf8.hpp"
#include "platform/utf8_reference_for_tests.hpp"
#include "reports/xml_writer.hpp"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

bool allowed_in_xml(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The lossily decoded bytes with every character outside XML 1.0's Char replaced by U+FFFD.
std::string expected_text(std::string_view bytes) {
    const std::string decoded = harness::platform::lossy_utf8(bytes);
    std::string text;
    std::size_t at = 0;
    while (at < decoded.size()) {
        const std::optional<harness::test_support::Decoded> next =
            harness::test_support::decode_at(decoded, at);
        require(next.has_value());
        text +=
            allowed_in_xml(next->code_point) ? decoded.substr(at, next->length) : "\xEF\xBF\xBD";
        at += next->length;
    }
    return text;
}

// What an XML parser makes of the carriage returns kept inside CDATA sections: each one is a
// line end of its own and reads as a line feed, since the line feed of a CR LF pair always
// stands outside the sections, as a character reference.
std::string with_carriage_returns_as_line_feeds(std::string_view text) {
    std::string read(text);
    std::replace(read.begin(), read.end(), '\r', '\n');
    return read;
}

struct XmlText {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
struct XmlDocument {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

std::string taken(xmlChar* text) {
    require(text != nullptr);
    const std::unique_ptr<xmlChar, XmlText> owned(text);
    return reinterpret_cast<const char*>(owned.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string attribute = harness::xml_attribute_value(input);
    const std::string wrapped = harness::xml_cdata_wrapped(input);
    require(attribute.find('\n') == std::string::npos);
    require(wrapped.find('\n') == std::string::npos);

    const std::string document = "<r a=\"" + attribute + "\">" + wrapped + "</r>";
    const std::unique_ptr<xmlDoc, XmlDocument> parsed(
        xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, "UTF-8",
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE));
    require(parsed != nullptr);
    xmlNode* root = xmlDocGetRootElement(parsed.get());
    require(root != nullptr);

    const std::string expected = expected_text(input);
    require(taken(xmlGetProp(root, reinterpret_cast<const xmlChar*>("a"))) == expected);
    require(taken(xmlNodeGetContent(root)) == with_carriage_returns_as_line_feeds(expected));
    return 0;
}
