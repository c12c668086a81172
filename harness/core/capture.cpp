/*
 * Keeps each thread's shared output buffer in a thread-local pointer and does the locked reads and
 * writes on such buffers. A closed buffer sends appended text to standard error.
 */
#include "core/capture.hpp"

#include <utility>

#include "platform/environment.hpp"

namespace harness {
namespace {

thread_local SharedOutputBuffer t_capture;

}  // namespace

SharedOutputBuffer current_capture() {
    return t_capture;
}

void set_current_capture(SharedOutputBuffer buffer) {
    t_capture = std::move(buffer);
}

void append_to_capture(OutputBuffer& buffer, std::string_view text) {
    auto guard = buffer.lock();
    // A poisoned lock still hands over its guard inside the error, so both branches reach the text
    // with the lock held.
    CapturedText& captured = guard.ok() ? **guard : *guard.error().guard;
    if (captured.closed())
        static_cast<void>(platform::write_stderr(text));
    else
        captured.append(text);
}

std::string copy_capture(OutputBuffer& buffer) {
    auto guard = buffer.lock();
    return (guard.ok() ? **guard : *guard.error().guard).copy();
}

std::string take_capture(OutputBuffer& buffer) {
    auto guard = buffer.lock();
    return (guard.ok() ? **guard : *guard.error().guard).take();
}

std::string take_final_capture(OutputBuffer& buffer) {
    auto guard = buffer.lock();
    CapturedText& captured = guard.ok() ? **guard : *guard.error().guard;
    // Closing and taking share one lock, so no append can fall between them and be lost.
    captured.close();
    return captured.take();
}

}  // namespace harness
