#include "platform/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace harness::platform {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed sequence that starts at `at`, or, when it is ill-formed, the
// negated length of its maximal invalid subpart (at least 1). The second byte's range depends
// on the first, which rules out overlong forms, surrogates and code points above U+10FFFF.
std::ptrdiff_t next_sequence(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= bytes.size()) return -static_cast<std::ptrdiff_t>(i);
        const std::uint8_t next = byte(at + i);
        const std::uint8_t min = i == 1 ? low : 0x80;
        const std::uint8_t max = i == 1 ? high : 0xBF;
        if (next < min || next > max) return -static_cast<std::ptrdiff_t>(i);
    }
    return static_cast<std::ptrdiff_t>(length);
}

// Where the run of ASCII bytes that starts at `at` ends, looked at eight bytes at a time: most
// output is ASCII, and a byte-by-byte decoding costs several times a copy.
std::size_t ascii_run_end(std::string_view bytes, std::size_t at) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    for (std::uint64_t word = 0; at + sizeof word <= bytes.size(); at += sizeof word) {
        std::memcpy(&word, bytes.data() + at, sizeof word);
        if ((word & kHighBits) != 0) break;
    }
    while (at < bytes.size() && static_cast<std::uint8_t>(bytes[at]) < 0x80) ++at;
    return at;
}

}  // namespace

void lossy_utf8_runs(std::string_view bytes, TextRunSink take, void* context) {
    std::size_t valid_from = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        at = ascii_run_end(bytes, at);
        if (at == bytes.size()) break;
        const std::ptrdiff_t step = next_sequence(bytes, at);
        if (step > 0) {
            at += static_cast<std::size_t>(step);
            continue;
        }
        if (at > valid_from) take(bytes.substr(valid_from, at - valid_from), context);
        take(kReplacement, context);
        at += static_cast<std::size_t>(-step);
        valid_from = at;
    }
    if (bytes.size() > valid_from) take(bytes.substr(valid_from), context);
}

void append_run(std::string_view run, void* text) {
    static_cast<std::string*>(text)->append(run);
}

std::string lossy_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    lossy_utf8_runs(bytes, append_run, &text);
    return text;
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        at = ascii_run_end(bytes, at);
        if (at == bytes.size()) break;
        const std::ptrdiff_t step = next_sequence(bytes, at);
        if (step < 0) return false;
        at += static_cast<std::size_t>(step);
    }
    return true;
}

std::size_t unfinished_utf8_tail(std::string_view bytes) {
    constexpr std::size_t kLongestTail = 3;
    for (std::size_t back = 1; back <= kLongestTail && back <= bytes.size(); ++back) {
        const std::size_t at = bytes.size() - back;
        const auto lead = static_cast<std::uint8_t>(bytes[at]);
        if (lead >= 0x80 && lead <= 0xBF) continue;
        // A sequence cut short by the end of the bytes fails exactly there.
        const bool begins_one = lead >= 0xC2 && lead <= 0xF4;
        return begins_one && next_sequence(bytes, at) == -static_cast<std::ptrdiff_t>(back) ? back
                                                                                            : 0;
    }
    return 0;
}

std::size_t decoding_piece_end(std::string_view bytes, std::size_t from, std::size_t piece_bytes) {
    for (std::size_t at = from + piece_bytes; at < bytes.size(); ++at)
        if (static_cast<unsigned char>(bytes[at]) < 0x80) return at;
    return bytes.size();
}

Status lossy_utf8_in_pieces(std::string_view bytes,
                            const std::function<Status(std::string_view)>& take,
                            std::size_t piece_bytes) {
    for (std::size_t from = 0; from < bytes.size();) {
        const std::size_t end = decoding_piece_end(bytes, from, piece_bytes);
        if (Status taken = take(lossy_utf8(bytes.substr(from, end - from))); !taken) return taken;
        from = end;
    }
    return {};
}

}  // namespace harness::platform
