#pragma once
// A process told apart from any later process that is given the same id: its id and the moment
// it started. Portable interface; process_identity_posix.cpp and process_identity_windows.cpp
// implement it.
//
//   const platform::ProcessIdentity me = platform::own_process_identity();
//   if (!platform::is_running(recorded)) { ... }   // that process has ended

#include <cstdint>

namespace harness::platform {

struct ProcessIdentity {
    std::uint64_t id = 0;
    // Linux: clock ticks from boot to the start; Windows: the creation time in 100-ns intervals.
    std::uint64_t start = 0;
    bool operator==(const ProcessIdentity&) const = default;
};

// The calling process; a start of 0 where the system does not tell it.
ProcessIdentity own_process_identity();

// False once the process has ended (a process that has exited but is not yet reaped has ended)
// or when its id now names a process that started at another moment. A process the system will
// not describe counts as running.
bool is_running(const ProcessIdentity& process);

}  // namespace harness::platform
