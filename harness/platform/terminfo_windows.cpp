// Terminal descriptions on Windows: there is no terminfo database, so only the built-in
// "cygwin" description (for a mintty console) is ever used; the Windows console sets its
// colours through its own interface (reports/console_output.hpp).

#include "platform/terminfo.hpp"

namespace harness::platform {

std::optional<Terminfo> Terminfo::load(const std::string&) {
    return std::nullopt;
}

// Never reached: no description comes from a database here.
std::string Terminfo::expand_database_capability(const std::string& capability, int) {
    return capability;
}

}  // namespace harness::platform
