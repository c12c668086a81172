/*
 * Builds XML text in which an Element's lifetime is its tag: the constructor opens it, the
 * destructor closes it. The ">" of a start tag is held back until content arrives, so that
 * attributes can follow and an empty element can close itself. Where places_ is set, values to be
 * filled in later are recorded there by their offset in text_.
 */
#include "reports/xml_element_writer.hpp"

#include "reports/xml_writer.hpp"

namespace harness {

XmlElementWriter::Element::Element(XmlElementWriter& writer, std::string_view name, TagEnd end)
    : writer_(writer), name_(name), end_(end) {
    // Ends the parent's start tag first; a child would otherwise land inside it.
    writer_.end_open_start_tag();
    writer_.text_ += "<";
    writer_.text_ += name_;
    writer_.start_tag_open_ = true;
    writer_.open_tag_end_ = end_;
}

XmlElementWriter::Element::~Element() {
    // A start tag still open means no content came: a spaced element "a" ends as "<a />", but with
    // content x it reads "<a >x</a>".
    if (writer_.start_tag_open_) {
        writer_.text_ += end_ == TagEnd::spaced ? " />" : "/>";
        writer_.start_tag_open_ = false;
        return;
    }
    writer_.text_ += "</";
    writer_.text_ += name_;
    writer_.text_ += ">";
}

// Call before any content or child is added, while the start tag is still open.
XmlElementWriter::Element& XmlElementWriter::Element::attribute(std::string_view name,
                                                                std::string_view value) {
    writer_.text_ += " ";
    writer_.text_ += name;
    writer_.text_ += "=\"";
    writer_.text_ += xml_attribute_value(value);
    writer_.text_ += "\"";
    return *this;
}

XmlElementWriter::Element& XmlElementWriter::Element::fatal_reason_attribute(
    std::string_view name, std::string_view stand_in) {
    writer_.text_ += " ";
    writer_.text_ += name;
    writer_.text_ += "=\"";
    writer_.fatal_reason(stand_in);
    writer_.text_ += "\"";
    return *this;
}

XmlElementWriter::Element& XmlElementWriter::Element::run_time_attribute(
    std::string_view name, CapturedForm form, std::string_view stand_in) {
    writer_.text_ += " ";
    writer_.text_ += name;
    writer_.text_ += "=\"";
    if (writer_.places_ == nullptr)
        writer_.text_ += stand_in;
    else
        writer_.places_->place(writer_.text_.size(), form, stand_in);
    writer_.text_ += "\"";
    return *this;
}

XmlElementWriter::Element XmlElementWriter::element(std::string_view name, TagEnd end) {
    return Element(*this, name, end);
}

// Ending the start tag first makes the offset that of the content, and the element can no longer
// close itself.
std::size_t XmlElementWriter::content_offset() {
    end_open_start_tag();
    return text_.size();
}

void XmlElementWriter::cdata(std::string_view bytes) {
    end_open_start_tag();
    // Large bytes stay out of text_; their offset and the function that forms their CDATA are
    // recorded instead.
    if (places_ != nullptr && bytes.size() >= kViewedOutputBytes) {
        places_->outputs.push_back({text_.size(), bytes, xml_cdata_runs});
        return;
    }
    (void)xml_cdata_wrapped_in_pieces(bytes, [this](std::string_view piece) {
        text_ += piece;
        flush_if_large();
        return Status{};
    });
}

void XmlElementWriter::fatal_reason_cdata(std::string_view stand_in) {
    end_open_start_tag();
    text_ += "<![CDATA[";
    fatal_reason(stand_in);
    text_ += "]]>";
}

void XmlElementWriter::fatal_reason(std::string_view stand_in) {
    if (places_ == nullptr) {
        text_ += stand_in;
        return;
    }
    // Nothing is appended, so the offset falls between the delimiters that the caller writes.
    places_->outputs.push_back({text_.size(), kFatalReasonStandIn, fatal_reason_form});
}

Status XmlElementWriter::finish(std::string_view tail) {
    text_ += tail;
    // After a failed write nothing more is written, and that first error is what finish returns.
    if (written_ && output_ != nullptr) written_ = output_->write(text_);
    text_.clear();
    return written_;
}

void XmlElementWriter::flush_if_large() {
    // Without an output the text stays whole, which keeps recorded offsets valid.
    if (output_ == nullptr || text_.size() < kFlushBytes) return;
    if (written_) written_ = output_->write(text_);
    text_.clear();
}

void XmlElementWriter::end_open_start_tag() {
    if (!start_tag_open_) return;
    text_ += open_tag_end_ == TagEnd::spaced ? " >" : ">";
    start_tag_open_ = false;
}

}  // namespace harness
