// Capturing the stack where no library names the frames: each frame shows its return address
// in hexadecimal, which a symbol tool (addr2line -e program.exe) turns into a function and a
// line. Without names, a short trace cannot tell the panic machinery or the runner apart, so
// it shows every frame.

#include <cstdio>

#include "core/backtrace.hpp"
#include "platform/return_addresses.hpp"

namespace harness {

std::vector<BacktraceFrame> capture_backtrace() {
    std::vector<BacktraceFrame> frames;
    for (std::uintptr_t address : platform::return_addresses()) {
        char text[2 + 16 + 1];
        std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(address));
        frames.push_back({text, "", 0});
    }
    return frames;
}

}  // namespace harness
