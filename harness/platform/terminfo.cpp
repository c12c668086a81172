// The portable part of the terminal colour facility: the choice of description, the colour
// rules and the built-in "cygwin" description, which needs no terminfo library.

#include "platform/terminfo.hpp"

#include <string_view>

namespace harness::platform {

namespace {

// Expands the "%p1%d" and "%%" forms, the only ones the built-in description uses.
std::string expand_builtin(std::string_view capability, int param) {
    // At each position the longer "%p1%d" is tried before "%%", and any other byte is copied as it
    // is; substr() shortens near the end, so a cut-off form there is plain text. With param 2,
    // "\x1b[3%p1%dm" becomes "\x1b[32m".
    constexpr std::string_view kDecimalParam = "%p1%d";
    std::string out;
    for (std::size_t i = 0; i < capability.size();) {
        if (capability.substr(i, kDecimalParam.size()) == kDecimalParam) {
            out += std::to_string(param);
            i += kDecimalParam.size();
        } else if (capability.substr(i, 2) == "%%") {
            out += '%';
            i += 2;
        } else {
            out += capability[i];
            ++i;
        }
    }
    return out;
}

}  // namespace

std::optional<Terminfo> Terminfo::for_terminal(const std::optional<std::string>& term,
                                               const std::optional<std::string>& msyscon) {
    // A failed load falls through to the MSYSCON check instead of returning, and an absent msyscon
    // never equals the literal.
    if (term) {
        if (auto loaded = load(*term)) return loaded;
    }
    if (msyscon == "mintty.exe") return cygwin();
    return std::nullopt;
}

Terminfo Terminfo::cygwin() {
    Terminfo description;
    description.source_ = Source::builtin;
    description.colors_ = 8;
    description.sgr0_ = "\x1b[0m";
    // The number follows the 3 directly, so only 0 to 7 give the codes 30 to 37;
    // set_foreground_bytes() keeps to that range.
    description.setaf_ = "\x1b[3%p1%dm";
    description.setab_ = "\x1b[4%p1%dm";
    return description;
}

int Terminfo::colours() const {
    // A 0 here makes set_foreground_bytes() return before it dereferences setaf_.
    return setaf_ && setab_ ? colors_ : 0;
}

std::string Terminfo::set_foreground_bytes(int colour) const {
    const int count = colours();
    // With 8 colours, 9 becomes 1; with 256 it stays 9. With none, 9 also becomes 1, but the range
    // check below still rejects it.
    if (colour >= count && colour >= 8 && colour <= 15) colour -= 8;
    if (colour < 0 || colour >= count) return {};
    return source_ == Source::database ? expand_database_capability(*setaf_, colour)
                                       : expand_builtin(*setaf_, colour);
}

std::string Terminfo::reset_bytes() const {
    // The order is the preference: the first capability present wins, expanded with 0, which for
    // "sgr" means all attributes off.
    for (const auto* capability : {&sgr0_, &sgr_, &op_}) {
        if (!*capability) continue;
        return source_ == Source::database ? expand_database_capability(**capability, 0)
                                           : expand_builtin(**capability, 0);
    }
    return {};
}

}  // namespace harness::platform
