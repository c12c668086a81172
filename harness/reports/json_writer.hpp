#pragma once
// Builds one line of the JSON event stream: "{ ", the members joined by ", ", " }" and a
// line feed. Every text value is escaped here, so no formatter writes an escape itself.
//
//   std::string line = JsonLine()
//                          .text("type", "test")
//                          .text("name", name)
//                          .integer("test_count", 3)
//                          .finish();  // { "type": "test", "name": "...", "test_count": 3 }\n
//
//   JsonLine line;
//   line.text("type", "test");
//   line.streamed_text("stdout", output, out);  // writes `{ "type": "test", "stdout": "...`
//   out.write(line.finish());                   // `" }\n`

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "harness/result.hpp"
#include "reports/output.hpp"

namespace harness {

// Appends `text` with JSON string escaping, byte by byte: the short escapes for backspace,
// tab, line feed, form feed, carriage return, double quote and backslash, "\u00xx" in lower
// case for the other bytes below 0x20 and for 0x7F; every other byte, 0x80 and up included,
// is copied, so UTF-8 passes unchanged.
void append_json_escaped(std::string& out, std::string_view text);

class JsonLine {
  public:
    JsonLine& text(std::string_view key, std::string_view value);
    JsonLine& integer(std::string_view key, std::uint64_t value);
    JsonLine& floating(std::string_view key, double value);
    JsonLine& boolean(std::string_view key, bool value);
    // An array of texts: ["a", "b"].
    JsonLine& texts(std::string_view key, std::span<const std::string_view> values);
    // A text member whose value is `bytes` decoded as lossy UTF-8. A value of at most
    // platform::kDecodingPieceBytes bytes joins the line like text() does, so that the line stays
    // one write. A larger one is too large to hold twice: the line so far is written to `out`, then
    // the value in pieces as it is decoded and escaped, and the line goes on after it.
    Status streamed_text(std::string_view key, std::string_view bytes, Output& out);
    // A text member whose value is the fatal end's reason, which `stand_in` stands for: the line
    // so far is written to `out`, then the reason (Output::write_fatal_reason), and the line
    // goes on after it.
    Status fatal_reason(std::string_view key, std::string_view stand_in, Output& out);
    // A float member whose value is the run's time at a fatal end (Output::write_run_time).
    Status run_time(std::string_view key, double stand_in, Output& out);

    // The finished line, line feed included.
    std::string finish() const;

  private:
    void begin_member(std::string_view key);

    std::string line_ = "{ ";
    bool has_member_ = false;
};

}  // namespace harness
