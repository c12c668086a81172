/*
 * Sends text to one sink and colours to another as console attributes. The attributes given at
 * construction are split into a default foreground and a background, both kept as colour numbers;
 * each colour change joins a foreground with that same background and converts the pair back to
 * console bits.
 */
#include "reports/console_output.hpp"

#include <utility>

#include "platform/console_attributes.hpp"
#include "platform/environment.hpp"

namespace harness {

namespace {

constexpr int kWhite = 7;
constexpr int kBlack = 0;

// The three colour bits swap ends between the two forms; intensity (8) stays where it is.
std::uint16_t swap_red_and_blue(std::uint16_t bits) {
    return static_cast<std::uint16_t>((bits & 0x8) | ((bits & 0x1) << 2) | (bits & 0x2) |
                                      ((bits & 0x4) >> 2));
}

}  // namespace

int colour_of_console_bits(std::uint16_t bits) {
    return swap_red_and_blue(bits & 0xF);
}

std::uint16_t console_bits_of_colour(int colour) {
    return swap_red_and_blue(static_cast<std::uint16_t>(colour & 0xF));
}

ConsoleOutput::ConsoleOutput()
    : ConsoleOutput(platform::stdout_console_attributes(), &platform::write_stdout,
                    &platform::set_stdout_console_attributes) {}

ConsoleOutput::ConsoleOutput(std::optional<std::uint16_t> initial, Sink sink,
                             AttributeSink attributes)
    : default_foreground_(initial ? colour_of_console_bits(*initial & 0xF) : kWhite),
      background_(initial ? colour_of_console_bits((*initial >> 4) & 0xF) : kBlack),
      sink_(std::move(sink)),
      attributes_(std::move(attributes)) {}

Status ConsoleOutput::write(std::string_view text) {
    // Empty text succeeds without a call to the sink.
    if (text.empty()) return {};
    return sink_(text);
}

Status ConsoleOutput::set_colour(Colour colour) {
    return apply(static_cast<int>(colour));
}

Status ConsoleOutput::reset_colour() {
    return apply(default_foreground_);
}

// What was written before must reach the console in the old colour, so the flush comes first.
Status ConsoleOutput::apply(int foreground) {
    if (Status flushed = flush(); !flushed) return flushed;
    // With initial attributes 0x17 the background is colour 4, which turns back into bit 1; green
    // then gives 2 | (1 << 4) = 18.
    const auto attributes = static_cast<std::uint16_t>(console_bits_of_colour(foreground) |
                                                       (console_bits_of_colour(background_) << 4));
    attributes_(attributes);
    return {};
}

}  // namespace harness
