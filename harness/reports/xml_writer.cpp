#include "reports/xml_writer.hpp"

#include <array>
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

namespace {

// The CDATA text of one line as it is made: decoded, each forbidden character replaced, and
// "]]>" and "<?" split across two sections by closing one and opening the next before their
// last character. `previous` holds the line's last two characters so far when they are ASCII.
struct CdataLine {
    platform::TextRunSink take;
    void* context;
    std::array<char, 2> previous{};

    void decoded_run(std::string_view run) {
        constexpr std::string_view kSectionBreak = "]]><![CDATA[";
        std::size_t from = 0;
        for (std::size_t at = 0; at < run.size();) {
            const std::string_view sequence =
                run.substr(at, sequence_length(static_cast<unsigned char>(run[at])));
            const char ascii = sequence.size() == 1 ? sequence[0] : '\0';
            const bool forbidden = is_forbidden_in_xml(sequence);
            const bool splits = (ascii == '>' && previous == std::array{']', ']'}) ||
                                (ascii == '?' && previous[1] == '<');
            if (forbidden || splits) {
                if (at > from) take(run.substr(from, at - from), context);
                take(forbidden ? kReplacementCharacter : kSectionBreak, context);
                from = forbidden ? at + sequence.size() : at;
            }
            previous = {previous[1], forbidden ? '\0' : ascii};
            at += sequence.size();
        }
        if (run.size() > from) take(run.substr(from), context);
    }
};

}  // namespace

// Each line becomes a section of its own and the line feeds stand between them as "&#xA;". A
// line between two line feeds that is empty gets no section; the first and the last always
// get one, so output that ends with a line feed ends with "&#xA;<![CDATA[]]>". Dropping only
// those empty sections, rather than every "<![CDATA[]]>" in the joined text, keeps a printed
// "<![CDATA[" at the end of a line from being taken for one.
void xml_cdata_runs(std::string_view bytes, platform::TextRunSink take, void* context) {
    std::size_t line_start = 0;
    for (bool first = true;; first = false) {
        const std::size_t line_end = bytes.find('\n', line_start);
        const bool last = line_end == std::string_view::npos;
        const std::string_view line =
            bytes.substr(line_start, last ? bytes.npos : line_end - line_start);
        if (!first) take("&#xA;", context);
        if (first || last || !line.empty()) {
            take("<![CDATA[", context);
            CdataLine text{take, context};
            platform::lossy_utf8_runs(
                line,
                [](std::string_view run, void* state) {
                    static_cast<CdataLine*>(state)->decoded_run(run);
                },
                &text);
            take("]]>", context);
        }
        if (last) return;
        line_start = line_end + 1;
    }
}

Status xml_cdata_wrapped_in_pieces(std::string_view bytes,
                                   const std::function<Status(std::string_view)>& take,
                                   std::size_t piece_bytes) {
    struct Gathering {
        const std::function<Status(std::string_view)>& take;
        std::size_t piece_bytes;
        std::string piece;
        Status status;
        void hand_on() {
            if (status && !piece.empty()) status = take(piece);
            piece.clear();
        }
    } gathering{take, piece_bytes, {}, {}};
    xml_cdata_runs(
        bytes,
        [](std::string_view run, void* context) {
            Gathering& into = *static_cast<Gathering*>(context);
            into.piece += run;
            if (into.piece.size() >= into.piece_bytes) into.hand_on();
        },
        &gathering);
    gathering.hand_on();
    return gathering.status;
}

std::string xml_cdata_wrapped(std::string_view bytes) {
    std::string wrapped;
    xml_cdata_runs(bytes, platform::append_run, &wrapped);
    return wrapped;
}

}  // namespace harness
