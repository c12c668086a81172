#pragma once
// Standard output of the Windows console: colours are set out of band, as the console's text
// attributes, so no bytes of colour ever enter the stream.
//
//   ConsoleOutput out;              // reads the console's attributes as the defaults
//   out.set_colour(Colour::green);  // attributes: green on the default background
//   out.reset_colour();             // the defaults again
//
// Console attributes hold four bits of foreground and four of background (blue 1, green 2,
// red 4, intensity 8); colour numbers hold red 1, green 2, blue 4 and bright 8.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "reports/output.hpp"

namespace harness {

// The colour number of a four-bit console colour, and back.
int colour_of_console_bits(std::uint16_t bits);
std::uint16_t console_bits_of_colour(int colour);

class ConsoleOutput final : public Output {
  public:
    // Where the bytes and the attributes go: standard output and its console unless a test
    // passes its own.
    using Sink = std::function<Status(std::string_view)>;
    using AttributeSink = std::function<void(std::uint16_t)>;

    ConsoleOutput();
    // `initial`: the console's attributes at creation; absent when they cannot be read, and
    // then the defaults are white on black.
    ConsoleOutput(std::optional<std::uint16_t> initial, Sink sink, AttributeSink attributes);

    // Writes go straight to the sink (standard output is unbuffered), so flush has nothing
    // to do.
    Status write(std::string_view text) override;
    Status flush() override { return {}; }
    Status set_colour(Colour colour) override;
    Status reset_colour() override;

  private:
    Status apply(int foreground);

    int default_foreground_;
    int background_;
    Sink sink_;
    AttributeSink attributes_;
};

}  // namespace harness
