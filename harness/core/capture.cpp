#include "core/capture.hpp"

#include <utility>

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
    if (guard.ok())
        (*guard)->append(text);
    else
        (*guard.error().guard).append(text);
}

std::string copy_capture(OutputBuffer& buffer) {
    auto guard = buffer.lock();
    return (guard.ok() ? **guard : *guard.error().guard).copy();
}

std::string take_capture(OutputBuffer& buffer) {
    auto guard = buffer.lock();
    return (guard.ok() ? **guard : *guard.error().guard).take();
}

}  // namespace harness
