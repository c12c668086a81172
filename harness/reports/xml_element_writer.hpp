#pragma once
// Writing an XML document on one line, element by element: an element closes itself when its
// scope ends, and every attribute value and text goes through the escapes of xml_writer.hpp,
// so no caller writes a tag, a quote or an escape by hand.
//
//   XmlElementWriter xml;
//   {
//       XmlElementWriter::Element suite = xml.element("testsuite");
//       suite.attribute("tests", "1");
//       xml.element("testcase").attribute("name", "a<b");  // closed at the end of the statement
//   }
//   xml.text() == "<testsuite tests=\"1\"><testcase name=\"a&lt;b\"/></testsuite>"
//
// An element without content ends its start tag with "/>", one with content closes with
// "</name>". A spaced element writes a space before the end of its start tag (" >", " />").

#include <string>
#include <string_view>

namespace harness {

class XmlElementWriter {
  public:
    enum class TagEnd { tight, spaced };

    class Element {
      public:
        ~Element();
        Element(const Element&) = delete;
        Element& operator=(const Element&) = delete;

        // Only before the element has content.
        Element& attribute(std::string_view name, std::string_view value);

      private:
        friend class XmlElementWriter;
        Element(XmlElementWriter& writer, std::string_view name, TagEnd end);

        XmlElementWriter& writer_;
        std::string_view name_;
        TagEnd end_;
    };

    // Starts a child of the innermost open element (or the document's root). `name` must
    // outlive the element.
    Element element(std::string_view name, TagEnd end = TagEnd::tight);
    // Captured output as the content of the innermost open element, in CDATA sections.
    void cdata(std::string_view bytes);

    const std::string& text() const { return text_; }

  private:
    // Ends the innermost open start tag, if any, before its first content.
    void end_open_start_tag();

    std::string text_;
    bool start_tag_open_ = false;
    TagEnd open_tag_end_ = TagEnd::tight;
};

}  // namespace harness
