/*
 * Turns the text of a fault mode into its Fault and tells what some modes change. One table feeds
 * both the lookup and the list of names, so a row added there is parsed and listed alike. Nothing
 * here keeps state between calls.
 */
#include "faults.hpp"

#include <array>
#include <string>
#include <utility>

namespace velk {

namespace {

// Every mode by its name; correct behaviour, the empty name, comes first.
constexpr std::array<std::pair<std::string_view, Fault>, 12> kNames{{
    {"", Fault::none},
    {"duplicate", Fault::duplicate},
    {"drop", Fault::drop},
    {"stream-twice", Fault::stream_twice},
    {"crlf", Fault::crlf},
    {"invalid-utf8", Fault::invalid_utf8},
    {"no-info", Fault::no_info},
    {"session-number", Fault::session_number},
    {"send-fails", Fault::send_fails},
    {"ignore-stop", Fault::ignore_stop},
    {"flood", Fault::flood},
    {"racy-claim", Fault::racy_claim},
}};

}  // namespace

// The match is exact, case and spaces included. The empty text finds the first row and so gives
// Fault::none, not std::nullopt.
std::optional<Fault> parse_fault(std::string_view value) {
    for (const auto& [name, fault] : kNames) {
        if (name == value) return fault;
    }
    return std::nullopt;
}

std::string known_fault_names() {
    std::string names;
    for (const auto& [name, fault] : kNames) {
        if (name.empty()) continue;
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names;
}

HookSource hook_source(Fault fault) {
    switch (fault) {
        case Fault::duplicate:
            return HookSource::duplicates;
        case Fault::stream_twice:
        case Fault::crlf:
        case Fault::invalid_utf8:
            return HookSource::nothing;
        // A mode not named above, a newly added one included, leaves hook-check on the pending
        // messages.
        default:
            return HookSource::pending;
    }
}

void flood(std::ostream& out, std::ostream& err) {
    static constexpr std::string_view kLine =
        "velk flood: filler output that carries no message..............\n";
    // 64 lines of 64 bytes make a chunk of 4096 bytes, and 256 chunks make exactly 1048576. A line
    // length that broke this division would make the loop overshoot kFloodBytes.
    static_assert(kLine.size() == 64);
    static constexpr std::size_t kLinesPerChunk = 64;
    std::string chunk;
    for (std::size_t i = 0; i < kLinesPerChunk; ++i) chunk += kLine;
    for (std::size_t written = 0; written < kFloodBytes; written += chunk.size()) {
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        out.flush();
        err.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        err.flush();
    }
}

}  // namespace velk
