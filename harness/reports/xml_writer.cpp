#include "reports/xml_writer.hpp"

#include <cstddef>

#include "platform/utf8.hpp"

namespace harness {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The byte length of the UTF-8 sequence that starts with `lead`; the text is valid UTF-8.
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

bool is_forbidden_in_xml(std::string_view sequence) {
    if (sequence.size() == 1) {
        const auto byte = static_cast<unsigned char>(sequence[0]);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
    }
    return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF";
}

// The bytes decoded as UTF-8, with every character XML forbids replaced.
std::string xml_text(std::string_view bytes) {
    const std::string decoded = platform::lossy_utf8(bytes);
    std::string text;
    text.reserve(decoded.size());
    std::size_t run_start = 0;
    std::size_t i = 0;
    while (i < decoded.size()) {
        const std::size_t length = sequence_length(static_cast<unsigned char>(decoded[i]));
        const std::string_view sequence = std::string_view(decoded).substr(i, length);
        if (is_forbidden_in_xml(sequence)) {
            text.append(decoded, run_start, i - run_start);
            text.append(kReplacementCharacter);
            run_start = i + sequence.size();
        }
        i += sequence.size();
    }
    text.append(decoded, run_start);
    return text;
}

std::string_view attribute_escape(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\n':
            return "&#xA;";
        case '\r':
            return "&#xD;";
        case '\t':
            return "&#x9;";
        default:
            return {};
    }
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string replaced;
    replaced.reserve(text.size());
    std::size_t run_start = 0;
    for (std::size_t found = text.find(from); found != std::string_view::npos;
         found = text.find(from, run_start)) {
        replaced.append(text.substr(run_start, found - run_start));
        replaced.append(to);
        run_start = found + from.size();
    }
    replaced.append(text.substr(run_start));
    return replaced;
}

}  // namespace

std::string xml_attribute_value(std::string_view bytes) {
    const std::string text = xml_text(bytes);
    std::string value;
    value.reserve(text.size());
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view replacement = attribute_escape(text[i]);
        if (replacement.empty()) {
            continue;
        }
        value.append(text, run_start, i - run_start);
        value.append(replacement);
        run_start = i + 1;
    }
    value.append(text, run_start);
    return value;
}

// The text inside the sections of one piece: decoded, with "]]>" and "<?" split across two
// sections. The piece ends before a byte that is neither part of those nor of a UTF-8 sequence,
// so pieces transformed one by one give what transforming the whole line gives.
std::string cdata_piece_text(std::string_view piece) {
    std::string text = xml_text(piece);
    text = replace_all(text, "]]>", "]]]]><![CDATA[>");
    return replace_all(text, "<?", "<]]><![CDATA[?");
}

// Each line becomes a section of its own and the line feeds stand between them as "&#xA;". A
// line between two line feeds that is empty gets no section; the first and the last always
// get one, so output that ends with a line feed ends with "&#xA;<![CDATA[]]>". Dropping only
// those empty sections, rather than every "<![CDATA[]]>" in the joined text, keeps a printed
// "<![CDATA[" at the end of a line from being taken for one.
Status xml_cdata_wrapped_in_pieces(std::string_view bytes,
                                   const std::function<Status(std::string_view)>& take,
                                   std::size_t piece_bytes) {
    std::size_t line_start = 0;
    for (bool first = true;; first = false) {
        const std::size_t line_end = bytes.find('\n', line_start);
        const bool last = line_end == std::string_view::npos;
        const std::string_view line =
            bytes.substr(line_start, last ? bytes.npos : line_end - line_start);
        if (!first) {
            if (Status taken = take("&#xA;"); !taken) return taken;
        }
        if (first || last || !line.empty()) {
            if (Status taken = take("<![CDATA["); !taken) return taken;
            for (std::size_t from = 0; from < line.size();) {
                const std::size_t end =
                    platform::decoding_piece_end(line, from, piece_bytes, "]>?");
                const std::string text = cdata_piece_text(line.substr(from, end - from));
                if (Status taken = take(text); !taken) return taken;
                from = end;
            }
            if (Status taken = take("]]>"); !taken) return taken;
        }
        if (last) return {};
        line_start = line_end + 1;
    }
}

std::string xml_cdata_wrapped(std::string_view bytes) {
    std::string wrapped;
    (void)xml_cdata_wrapped_in_pieces(bytes, [&wrapped](std::string_view text) {
        wrapped += text;
        return Status{};
    });
    return wrapped;
}

}  // namespace harness
