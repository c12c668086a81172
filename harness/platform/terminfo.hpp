#pragma once
// The colour capabilities of a terminal, from its terminfo description.
//
//   auto terminal = platform::Terminfo::for_terminal(env_var("TERM"), env_var("MSYSCON"));
//   if (terminal && terminal->colours() > 2) write(terminal->set_foreground_bytes(2));
//
// Only the capabilities that colouring needs are kept: "colors", "setaf", "setab", "sgr0",
// "sgr" and "op". A description loaded from the system's database is copied out of it at
// load time, so a Terminfo stays valid on its own and never touches the library's current
// terminal afterwards.

#include <optional>
#include <string>

namespace harness::platform {

class Terminfo {
  public:
    // The description of the terminal named `term`; when that cannot be loaded (or `term` is
    // absent) and `msyscon` is "mintty.exe", the built-in "cygwin" description; else absent.
    static std::optional<Terminfo> for_terminal(const std::optional<std::string>& term,
                                                const std::optional<std::string>& msyscon);
    // The named description from the system's terminfo database; absent when it has none.
    static std::optional<Terminfo> load(const std::string& name);
    // The built-in "cygwin" description: 8 colours, "\x1b[3%p1%dm" foreground, "\x1b[0m" reset.
    static Terminfo cygwin();

    // "colors" when the description has both "setaf" and "setab", else 0.
    int colours() const;
    // "setaf" expanded for `colour` (8 to 15 fold to 0 to 7 when the terminal has fewer
    // colours); empty when the colour is out of the terminal's range.
    std::string set_foreground_bytes(int colour) const;
    // The first of "sgr0", "sgr" and "op" that the description has; empty with none.
    std::string reset_bytes() const;

  private:
    enum class Source { database, builtin };

    Source source_ = Source::builtin;
    int colors_ = 0;
    std::optional<std::string> setaf_;
    std::optional<std::string> setab_;
    std::optional<std::string> sgr0_;
    std::optional<std::string> sgr_;
    std::optional<std::string> op_;

    // Expands a capability of a database description with the system's terminfo library.
    static std::string expand_database_capability(const std::string& capability, int param);
};

}  // namespace harness::platform
