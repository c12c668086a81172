#pragma once
// Per-thread output capture: what a test thread writes to std::cout, std::cerr and std::clog,
// and its panic reports, go into the test's output buffer instead of the console.
//
// The buffer is shared by the test's thread and every thread it starts with harness::spawn;
// the last holder releases it. Its lock is taken once per write, so one write is never split.

#include <memory>
#include <string>
#include <string_view>

#include "core/captured_text.hpp"
#include "platform/poison_lock.hpp"

namespace harness {

using OutputBuffer = platform::PoisonLock<CapturedText>;
using SharedOutputBuffer = std::shared_ptr<OutputBuffer>;

// The calling thread's capture; null when it has none.
SharedOutputBuffer current_capture();
// Sets (or, with null, clears) the calling thread's capture.
void set_current_capture(SharedOutputBuffer buffer);

// Appends under the buffer's lock, also when the lock is poisoned: output is never lost.
void append_to_capture(OutputBuffer& buffer, std::string_view text);
// A copy of the contents, also when the lock is poisoned.
std::string copy_capture(OutputBuffer& buffer);
// The contents, moved out (the buffer is left empty), also when the lock is poisoned.
std::string take_capture(OutputBuffer& buffer);
// The contents at the test's end, moved out; what is appended later (by a thread that outlived
// the test) goes to standard error, never nowhere.
std::string take_final_capture(OutputBuffer& buffer);

// Routes std::cout, std::cerr and std::clog through the per-thread capture (once per process;
// later calls do nothing). Threads without a capture keep writing to the console, unbuffered.
void install_capture_streams();

}  // namespace harness
