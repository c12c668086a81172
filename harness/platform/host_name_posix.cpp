#include <unistd.h>

#include <array>
#include <string_view>

#include "platform/host_name.hpp"
#include "platform/utf8.hpp"

namespace harness::platform {

std::string host_name() {
    // POSIX leaves the name unterminated when it is cut to the buffer: the last byte stays 0.
    std::array<char, 256> name{};
    if (gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return "localhost";
    const std::string_view text(name.data());
    return is_valid_utf8(text) ? std::string(text) : "localhost";
}

}  // namespace harness::platform
