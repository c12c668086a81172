#pragma once
// The exception type with which libstdc++ unwinds a cancelled thread: a `catch (...)` around a
// thread's body must let it go on. libc++ unwinds a cancelled thread without running `catch`
// clauses, so there the type is one that nothing throws.

#if defined(__GLIBCXX__)
#include <cxxabi.h>
#endif

namespace harness::platform {

#if defined(__GLIBCXX__)
using ForcedUnwind = abi::__forced_unwind;
#else
struct ForcedUnwind {};
#endif

}  // namespace harness::platform
