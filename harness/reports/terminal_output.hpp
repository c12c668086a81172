#pragma once
// Standard output of a terminal described by terminfo: colours are set in-band, by writing
// the description's escape sequences between the text.
//
//   auto terminal = platform::Terminfo::for_terminal(term, msyscon);
//   TerminalOutput out(*terminal);
//   out.set_colour(Colour::green);  // e.g. "\x1b[32m"

#include <functional>
#include <string_view>

#include "platform/terminfo.hpp"
#include "reports/output.hpp"

namespace harness {

class TerminalOutput final : public Output {
  public:
    // Where the bytes go: standard output unless a test passes its own sink.
    using Sink = std::function<Status(std::string_view)>;

    explicit TerminalOutput(platform::Terminfo terminal);
    TerminalOutput(platform::Terminfo terminal, Sink sink);

    // Writes go straight to the sink (standard output is unbuffered), so flush has nothing
    // to do.
    Status write(std::string_view text) override;
    Status flush() override { return {}; }
    // The description's "setaf" for the colour; nothing when the terminal lacks it.
    Status set_colour(Colour colour) override;
    // The description's reset sequence; nothing when it has none.
    Status reset_colour() override;

  private:
    Status write_bytes(std::string_view bytes);

    platform::Terminfo terminal_;
    Sink sink_;
};

}  // namespace harness
