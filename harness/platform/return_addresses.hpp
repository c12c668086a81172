#pragma once
// The return addresses on the calling thread's stack, innermost first, for systems where no
// library turns a stack into function names and source lines (the Windows build). The POSIX
// build names its frames with its stack-trace library instead and has no implementation of
// this unit.

#include <cstdint>
#include <vector>

namespace harness::platform {

std::vector<std::uintptr_t> return_addresses();

}  // namespace harness::platform
