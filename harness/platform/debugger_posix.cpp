/*
 * Finds a tracer through this process's status file in /proc and stops the calling thread with
 * SIGTRAP.
 */
#include <csignal>
#include <fstream>
#include <string>

#include "platform/debugger.hpp"

namespace harness::platform {

bool debugger_attached() {
    std::ifstream status("/proc/self/status");
    constexpr std::string_view kTracer = "TracerPid:";
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, kTracer.size(), kTracer) != 0) continue;
        const std::size_t digit = line.find_first_not_of(" \t", kTracer.size());
        // "TracerPid:\t0" means no tracer; "TracerPid:\t412" gives true.
        return digit != std::string::npos && line.compare(digit, std::string::npos, "0") != 0;
    }
    // Also reached when the status file cannot be opened.
    return false;
}

void break_into_debugger() {
    std::raise(SIGTRAP);
}

}  // namespace harness::platform
