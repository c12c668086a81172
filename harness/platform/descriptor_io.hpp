#pragma once
// Writing a whole text to an open file, pipe or standard stream, for the implementation files
// of the platform units (POSIX: a file descriptor; Windows: a HANDLE passed as an integer).
// descriptor_io_posix.cpp and descriptor_io_windows.cpp implement it; no portable code uses it.

#include <cstdint>
#include <string_view>

#include "harness/result.hpp"

namespace harness::platform {

// Writes all of `text`, retrying interrupted writes and waiting on a non-blocking descriptor
// until it takes more. A write that takes no bytes is
// Error { kind: WriteZero, message: "failed to write whole buffer" }; a reader that is gone is
// the system's broken-pipe error (on POSIX, SIGPIPE never ends the process).
Status write_all_to_descriptor(std::intptr_t descriptor, std::string_view text);

}  // namespace harness::platform
