// The calling thread's return addresses from the system's stack walker.

#include <windows.h>

#include "platform/return_addresses.hpp"

namespace harness::platform {

std::vector<std::uintptr_t> return_addresses() {
    constexpr DWORD kMostFrames = 62;  // the most one call may ask for on older systems
    void* frames[kMostFrames];
    const USHORT count = RtlCaptureStackBackTrace(0, kMostFrames, frames, nullptr);
    std::vector<std::uintptr_t> addresses;
    // A null address is where the walk has left the thread's own frames.
    for (USHORT i = 0; i < count && frames[i] != nullptr; ++i)
        addresses.push_back(reinterpret_cast<std::uintptr_t>(frames[i]));
    return addresses;
}

}  // namespace harness::platform
