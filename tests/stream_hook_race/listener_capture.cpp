#include "listener_capture.hpp"

#include "harness/panic.hpp"
#include "line_reader.hpp"
#include "platform/utf8.hpp"

namespace race_check {

namespace platform = harness::platform;

SharedCapture create_capture_buffer() {
    return std::make_shared<CaptureBuffer>();
}

std::optional<std::string_view> captured_line(std::string_view raw_line) {
    if (!harness::platform::is_valid_utf8(raw_line)) return std::nullopt;
    if (raw_line.ends_with('\n')) raw_line.remove_suffix(1);
    if (raw_line.ends_with('\r')) raw_line.remove_suffix(1);
    return raw_line;
}

void capture_lines(platform::PipeReader pipe, CaptureBuffer& buffer) {
    LineReader reader(std::move(pipe));
    while (true) {
        harness::Result<std::string> raw_line = reader.read_line();
        if (!raw_line || raw_line->empty()) return;
        const std::optional<std::string_view> line = captured_line(*raw_line);
        if (!line) return;
        auto guard = harness::unwrap(buffer.lock());
        guard->append(*line);
        guard->push_back('\n');
    }
}

harness::Thread start_reader(platform::PipeReader pipe, SharedCapture buffer) {
    // std::function needs a copyable body; the pipe travels in a shared holder that only the
    // thread uses.
    auto owned_pipe = std::make_shared<platform::PipeReader>(std::move(pipe));
    return harness::spawn([owned_pipe, buffer = std::move(buffer)] {
        capture_lines(std::move(*owned_pipe), *buffer);
    });
}

std::string copy_listener_output(CaptureBuffer& buffer) {
    auto guard = harness::unwrap(buffer.lock());
    return *guard;
}

}  // namespace race_check
