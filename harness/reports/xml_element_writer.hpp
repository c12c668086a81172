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
//
// Made with an output, it writes the text made so far to it whenever a large CDATA content
// has grown it past kFlushBytes, so that a large captured output is never held escaped whole;
// finish() writes the rest:
//
//   XmlElementWriter xml(&output);
//   { XmlElementWriter::Element out = xml.element("system-out"); xml.cdata(large_output); }
//   Status written = xml.finish("\n");

#include <cstddef>
#include <string>
#include <string_view>

#include "execution/fatal_report.hpp"
#include "harness/result.hpp"
#include "reports/output.hpp"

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
        // An attribute whose value is the fatal end's reason, which `stand_in` (ASCII, needing
        // no escape) stands for: its place, once place_long_cdata() has been called.
        Element& fatal_reason_attribute(std::string_view name, std::string_view stand_in);
        // An attribute whose value is the run's time at a fatal end, in `form`; likewise.
        Element& run_time_attribute(std::string_view name, CapturedForm form,
                                    std::string_view stand_in);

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
    static constexpr std::size_t kFlushBytes = 64 * 1024;

    // Without an output, the whole document is kept in text().
    explicit XmlElementWriter(Output* output = nullptr) : output_(output) {}

    // From now on a captured output of kViewedOutputBytes or more is not wrapped here but left
    // as its place in `places` (its bytes must outlive the text). Only without an output.
    void place_long_cdata(TextWithOutputs& places) { places_ = &places; }

    // Ends the innermost open start tag, if any: the length of the text made so far, where the
    // next content begins. Only without an output.
    std::size_t content_offset();

    // Captured output as the content of the innermost open element, in CDATA sections.
    void cdata(std::string_view bytes);
    // The fatal end's reason as content, in a CDATA section of its own; as for
    // fatal_reason_attribute().
    void fatal_reason_cdata(std::string_view stand_in);

    // The text not yet written to the output: the whole document when there is none.
    const std::string& text() const { return text_; }
    // Writes the rest of the text and `tail` to the output; the first failed write's error.
    Status finish(std::string_view tail);

  private:
    // The reason's place at the end of the text, or `stand_in` without places.
    void fatal_reason(std::string_view stand_in);
    // Ends the innermost open start tag, if any, before its first content.
    void end_open_start_tag();
    // Writes the text made so far to the output, once it is large enough to be worth a write.
    void flush_if_large();

    Output* output_;
    Status written_;
    std::string text_;
    TextWithOutputs* places_ = nullptr;
    bool start_tag_open_ = false;
    TagEnd open_tag_end_ = TagEnd::tight;
};

}  // namespace harness
