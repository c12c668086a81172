#pragma once
// The reading loop behind drain() and finish(), one per system (process_posix.cpp,
// process_windows.cpp). Only the processes unit uses it.

#include <cstdint>
#include <optional>

#include "platform/clock.hpp"
#include "platform/process.hpp"

namespace harness::platform {

// Reads both pipes until both have ended and, when `child` is given, until it has exited too
// (its exit code goes to `exit_code`). Past `deadline`,
// Error { kind: TimedOut, message: "the child did not end in time" }.
Result<DrainedOutput> drain_pipes(std::optional<PipeReader> out, std::optional<PipeReader> err,
                                  Child* child, std::optional<std::int32_t>& exit_code,
                                  std::optional<Instant> deadline);

}  // namespace harness::platform
