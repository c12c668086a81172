/*
 * Builds the text of one JSON object in line_, where begin_member puts the separator and key
 * before each value. The streaming methods write line_ out early and leave in it only what must
 * follow the value, so later members and finish() carry on from there. They return a status
 * instead of the line and so end a chain of calls.
 */
#include "reports/json_writer.hpp"

#include <cstddef>

#include "platform/utf8.hpp"
#include "reports/escaped_pieces.hpp"
#include "reports/json_float.hpp"

namespace harness {
namespace {

// The replacement of one byte, or an empty view when the byte is copied as it is.
std::string_view short_escape(unsigned char byte) {
    switch (byte) {
        case 0x08:
            return "\\b";
        case 0x09:
            return "\\t";
        case 0x0A:
            return "\\n";
        case 0x0C:
            return "\\f";
        case 0x0D:
            return "\\r";
        case 0x22:
            return "\\\"";
        case 0x5C:
            return "\\\\";
        default:
            return {};
    }
}

bool needs_unicode_escape(unsigned char byte) {
    // JSON forbids raw control bytes below 0x20 in a string; 0x7F is escaped as well. Bytes from
    // 0x80 up are copied, which keeps multi-byte UTF-8 characters intact.
    return byte < 0x20 || byte == 0x7F;
}

void append_unicode_escape(std::string& out, unsigned char byte) {
    static constexpr std::string_view kHexDigits = "0123456789abcdef";
    out += "\\u00";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

}  // namespace

void append_json_escaped(std::string& out, std::string_view text) {
    // Start of the stretch not yet copied. For a"b the quote at index 1 first copies a, then adds
    // \" and moves the start to 2; the append after the loop copies b.
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::string_view replacement = short_escape(byte);
        if (replacement.empty() && !needs_unicode_escape(byte)) {
            continue;
        }
        out.append(text.substr(run_start, i - run_start));
        if (replacement.empty()) {
            append_unicode_escape(out, byte);
        } else {
            out.append(replacement);
        }
        run_start = i + 1;
    }
    // When the last byte was escaped, the start equals the size and substr gives an empty view.
    out.append(text.substr(run_start));
}

JsonLine& JsonLine::text(std::string_view key, std::string_view value) {
    begin_member(key);
    line_ += '"';
    append_json_escaped(line_, value);
    line_ += '"';
    return *this;
}

JsonLine& JsonLine::integer(std::string_view key, std::uint64_t value) {
    begin_member(key);
    line_ += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::floating(std::string_view key, double value) {
    begin_member(key);
    line_ += json_float(value);
    return *this;
}

JsonLine& JsonLine::texts(std::string_view key, std::span<const std::string_view> values) {
    begin_member(key);
    line_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The opening quote carries the separator, so an empty list gives [].
        line_ += i == 0 ? "\"" : ", \"";
        append_json_escaped(line_, values[i]);
        line_ += '"';
    }
    line_ += ']';
    return *this;
}

JsonLine& JsonLine::boolean(std::string_view key, bool value) {
    begin_member(key);
    line_ += value ? "true" : "false";
    return *this;
}

Status JsonLine::streamed_text(std::string_view key, std::string_view bytes, Output& out) {
    if (bytes.size() <= platform::kDecodingPieceBytes) {
        text(key, platform::lossy_utf8(bytes));
        return {};
    }
    begin_member(key);
    line_ += '"';
    Status written = out.write(line_);
    // The closing quote waits here for the next write, so the value is complete only once the
    // caller writes finish().
    line_ = '"';
    if (!written) return written;
    return write_escaped_in_pieces(bytes, append_json_escaped, out);
}

Status JsonLine::fatal_reason(std::string_view key, std::string_view stand_in, Output& out) {
    begin_member(key);
    line_ += '"';
    // The opening quote must be out first: a crash ending records the place as the length of the
    // text written so far.
    Status written = out.write(line_);
    line_ = '"';
    if (!written) return written;
    return out.write_fatal_reason(stand_in);
}

Status JsonLine::run_time(std::string_view key, double stand_in, Output& out) {
    begin_member(key);
    Status written = out.write(line_);
    // A number has no closing quote, so nothing is left over.
    line_.clear();
    if (!written) return written;
    return out.write_run_time(run_time_json_form, json_float(stand_in));
}

std::string JsonLine::finish() const {
    return line_ + " }\n";
}

void JsonLine::begin_member(std::string_view key) {
    if (has_member_) {
        line_ += ", ";
    }
    // Stays set after an early write, so the next member still begins with a comma.
    has_member_ = true;
    line_ += '"';
    append_json_escaped(line_, key);
    line_ += "\": ";
}

}  // namespace harness
