#pragma once
// SIGPIPE, for the POSIX units that write to pipes, FIFOs and the standard streams.

namespace harness::platform {

// From the first call on, a write whose reader is gone (a child that closed its input, a
// `| head`) fails with EPIPE instead of ending the process. A handler the program installed
// itself is left in place. Thread-safe; later calls do nothing.
void ignore_broken_pipe_signal();

}  // namespace harness::platform
