#pragma once
// The text pieces of the JUnit report that carry arbitrary bytes: attribute values and the
// captured output. Every such text goes through here, so no formatter writes an escape
// itself, and the document stays one well-formed line whatever a test printed or named.
//
//   "<testcase name=\"" + xml_attribute_value(name) + "\"" ...
//   "<system-out>" + xml_cdata_wrapped(output) + "</system-out>"
//   xml_cdata_wrapped_in_pieces(output, write);  // the same text, written as it is made
//
// Both decode the bytes as UTF-8 (each invalid sequence becomes U+FFFD) and replace every
// character XML 1.0 forbids (control characters other than tab, line feed and carriage
// return, U+FFFE and U+FFFF) with U+FFFD.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "harness/result.hpp"
#include "platform/utf8.hpp"

namespace harness {

// The text for a double-quoted attribute: & < > " become entity references, and line feed,
// carriage return and tab become character references, so that no parser folds them into
// spaces and the line never breaks.
std::string xml_attribute_value(std::string_view bytes);

// The text in CDATA sections: "]]>" and "<?" are split across two sections, each line feed
// becomes "&#xA;" between sections, empty sections made on the way are removed, and the
// whole is wrapped in one more section. "a\nb" gives "<![CDATA[a]]>&#xA;<![CDATA[b]]>".
std::string xml_cdata_wrapped(std::string_view bytes);

// xml_cdata_wrapped(bytes) handed to `take` in short runs as it is made, allocating nothing, so
// that a writer that must not (a fatal-signal report) can wrap with it.
void xml_cdata_runs(std::string_view bytes, platform::TextRunSink take, void* context);

// xml_cdata_wrapped(bytes) handed to `take` in pieces of about `piece_bytes` each, so that
// neither the decoded nor the wrapped whole is ever held; after the first error `take` returns
// nothing more is handed on, and that error is returned.
Status xml_cdata_wrapped_in_pieces(std::string_view bytes,
                                   const std::function<Status(std::string_view)>& take,
                                   std::size_t piece_bytes = platform::kDecodingPieceBytes);

}  // namespace harness
