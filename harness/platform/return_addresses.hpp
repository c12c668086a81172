#pragma once
// The return addresses on the calling thread's stack, innermost first, and what a reader of
// the executable's debug information needs to name them, for the Windows build (the POSIX
// build names its frames with its stack-trace library and has no implementation of this unit).

#include <cstdint>
#include <string>
#include <vector>

namespace harness::platform {

std::vector<std::uintptr_t> return_addresses();

// The executable's path in the C runtime's narrow encoding, as its file functions open it;
// empty when the system cannot tell it or the narrow encoding cannot spell it.
std::string executable_path_for_c_runtime();

// How far the executable was loaded from the address it was linked for (address space layout
// randomisation moves it): subtracted from a running address, it gives the address that the
// debug information records. 0 when the executable cannot be read.
std::intptr_t executable_load_offset();

}  // namespace harness::platform
