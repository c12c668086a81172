// Loading terminal descriptions with ncurses' terminfo library.
//
// The library works on one "current terminal". Loading sets up a fresh one, copies the
// capabilities out, then restores the previous current terminal and frees the fresh one, so
// nothing else in the process sees a change. Only the main thread loads descriptions.

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include "platform/terminfo.hpp"

namespace harness::platform {

namespace {

// tigetstr's answer: null when absent, (char*)-1 when the name is not a string capability.
std::optional<std::string> string_capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return std::nullopt;
    return std::string(value);
}

}  // namespace

std::optional<Terminfo> Terminfo::load(const std::string& name) {
    if (name.empty()) return std::nullopt;
    TERMINAL* previous = set_curterm(nullptr);
    int status = 0;
    if (setupterm(name.c_str(), STDOUT_FILENO, &status) != OK) {
        set_curterm(previous);
        return std::nullopt;
    }
    TERMINAL* loaded = cur_term;

    Terminfo description;
    description.source_ = Source::database;
    const int colors = tigetnum("colors");
    description.colors_ = colors > 0 ? colors : 0;
    description.setaf_ = string_capability("setaf");
    description.setab_ = string_capability("setab");
    description.sgr0_ = string_capability("sgr0");
    description.sgr_ = string_capability("sgr");
    description.op_ = string_capability("op");

    set_curterm(previous);
    del_curterm(loaded);
    return description;
}

std::string Terminfo::expand_database_capability(const std::string& capability, int param) {
    // Unused parameters are passed as 0, so strings that read more than one (as "sgr" does)
    // never read past the arguments given.
    const char* expanded = tiparm(capability.c_str(), param, 0, 0, 0, 0, 0, 0, 0, 0);
    return expanded != nullptr ? std::string(expanded) : std::string();
}

}  // namespace harness::platform
