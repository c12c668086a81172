#pragma once
// The text attributes of the Windows console that standard output writes to: four bits of
// foreground and four of background, each blue 1, green 2, red 4, intensity 8. Other systems
// have no such console: there nothing can be read and setting does nothing.
//
//   std::optional<std::uint16_t> now = platform::stdout_console_attributes();
//   platform::set_stdout_console_attributes(0x0A);  // bright green on black

#include <cstdint>
#include <optional>

namespace harness::platform {

// Absent when standard output is no console.
std::optional<std::uint16_t> stdout_console_attributes();
// Colour is only for the eye: when standard output is no console, nothing happens.
void set_stdout_console_attributes(std::uint16_t attributes);

}  // namespace harness::platform
