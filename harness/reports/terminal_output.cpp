/*
 * Sends text and colour sequences through one sink, in call order, so a colour applies to the text
 * written after it.
 */
#include "reports/terminal_output.hpp"

#include <string>
#include <utility>

#include "platform/environment.hpp"

namespace harness {

TerminalOutput::TerminalOutput(platform::Terminfo terminal)
    : TerminalOutput(std::move(terminal), &platform::write_stdout) {}

TerminalOutput::TerminalOutput(platform::Terminfo terminal, Sink sink)
    : terminal_(std::move(terminal)), sink_(std::move(sink)) {}

Status TerminalOutput::write(std::string_view text) {
    return write_bytes(text);
}

Status TerminalOutput::set_colour(Colour colour) {
    // The enumerator's numeric value is the colour number given to terminfo, so renumbering Colour
    // changes the colours shown.
    return write_bytes(terminal_.set_foreground_bytes(static_cast<int>(colour)));
}

Status TerminalOutput::reset_colour() {
    return write_bytes(terminal_.reset_bytes());
}

Status TerminalOutput::write_bytes(std::string_view bytes) {
    // An empty sequence succeeds without calling the sink.
    if (bytes.empty()) return {};
    return sink_(bytes);
}

}  // namespace harness
