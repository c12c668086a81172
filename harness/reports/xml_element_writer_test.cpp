/*
 * Builds small documents and compares their whole text, covering nesting, tag spacing and
 * escaping. Inner scopes and temporaries decide where each element closes.
 */
#include "reports/xml_element_writer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace harness {
namespace {

using TagEnd = XmlElementWriter::TagEnd;

TEST(XmlElementWriterTest, ElementsCloseInReverseOrderAndEmptyOnesEndTheirStartTag) {
    XmlElementWriter xml;
    {
        XmlElementWriter::Element outer = xml.element("outer");
        outer.attribute("a", "1").attribute("b", "2");
        // The returned element is a temporary, destroyed at the end of the statement, so it closes
        // before "inner" starts.
        xml.element("empty");
        {
            XmlElementWriter::Element inner = xml.element("inner");
            xml.element("leaf").attribute("c", "3");
        }
        xml.element("last");
    }
    EXPECT_EQ(xml.text(),
              "<outer a=\"1\" b=\"2\"><empty/><inner><leaf c=\"3\"/></inner><last/></outer>");
}

TEST(XmlElementWriterTest, SpacedElementsPutASpaceBeforeTheEndOfTheirStartTag) {
    XmlElementWriter xml;
    {
        XmlElementWriter::Element suite = xml.element("suite", TagEnd::spaced);
        suite.attribute("n", "1");
        xml.element("bench", TagEnd::spaced).attribute("t", "2");
        // The spacing belongs to each element: a tight child in a spaced parent still ends with
        // "/>".
        xml.element("plain");
    }
    EXPECT_EQ(xml.text(), "<suite n=\"1\" ><bench t=\"2\" /><plain/></suite>");
}

TEST(XmlElementWriterTest, AttributeValuesAndOutputAreEscaped) {
    XmlElementWriter xml;
    {
        XmlElementWriter::Element out = xml.element("out");
        out.attribute("m", "a\"b<c\n");
        // "]]>" is split before its ">", and the final line feed leaves an empty last section.
        xml.cdata("x]]>y\n");
    }
    EXPECT_EQ(xml.text(),
              "<out m=\"a&quot;b&lt;c&#xA;\"><![CDATA[x]]]]><![CDATA[>y]]>&#xA;<![CDATA[]]></out>");
}

}  // namespace
}  // namespace harness
