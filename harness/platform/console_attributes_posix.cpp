// POSIX terminals take their colours in-band (platform/terminfo.hpp): no console attributes.

#include "platform/console_attributes.hpp"

namespace harness::platform {

std::optional<std::uint16_t> stdout_console_attributes() {
    return std::nullopt;
}

void set_stdout_console_attributes(std::uint16_t) {}

}  // namespace harness::platform
