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
    // A final line without a newline stays whole, a carriage return at its end included.
    if (!raw_line.ends_with('\n')) return raw_line;
    raw_line.remove_suffix(1);
    if (raw_line.ends_with('\r')) raw_line.remove_suffix(1);
    return raw_line;
}

namespace {

// Appends the whole lines of `lines` one by one as captured_line makes them; false at the
// first line that is not valid UTF-8, which is not appended.
bool append_each_line(std::string_view lines, CapturedLines& buffer) {
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n') + 1;
        const std::optional<std::string_view> line = captured_line(lines.substr(0, end));
        if (!line) return false;
        buffer.append_line(*line);
        lines.remove_prefix(end);
    }
    return true;
}

}  // namespace

void capture_lines(platform::PipeReader pipe, CaptureBuffer& buffer) {
    LineReader reader(std::move(pipe));
    while (true) {
        harness::Result<std::string_view> raw_line = reader.read_line();
        if (!raw_line || raw_line->empty()) return;
        const std::optional<std::string_view> line = captured_line(*raw_line);
        if (!line) return;
        // One lock for every line that one read brought, not one per line.
        auto guard = harness::unwrap(buffer.lock());
        guard->append_line(*line);
        const std::string_view rest = reader.take_buffered_lines();
        // Lines without a carriage return, all valid, are kept as they came, all at once.
        if (rest.find('\r') == std::string_view::npos && platform::is_valid_utf8(rest))
            guard->append_lines(rest);
        else if (!append_each_line(rest, *guard))
            return;
    }
}

ReaderThread::~ReaderThread() {
    if (ended_ && !panicked_ && !gave_up_) static_cast<void>(join_within(kReaderBound));
}

std::optional<bool> ReaderThread::join_within(std::chrono::milliseconds bound) {
    if (panicked_) return panicked_;
    {
        std::unique_lock lock(ended_->mutex);
        if (!ended_->changed.wait_for(lock, bound, [&] { return ended_->ended; })) {
            gave_up_ = true;
            return std::nullopt;
        }
    }
    panicked_ = handle_.join();
    return panicked_;
}

ReaderThread start_reader(platform::PipeReader pipe, SharedCapture buffer) {
    // std::function needs a copyable body; the pipe travels in a shared holder that only the
    // thread uses.
    auto owned_pipe = std::make_shared<platform::PipeReader>(std::move(pipe));
    auto ended = std::make_shared<ReaderThread::Ended>();
    harness::Thread thread = harness::spawn([owned_pipe, buffer = std::move(buffer), ended] {
        // Marks the end however the thread ends, a panic included.
        struct MarkEnded {
            ReaderThread::Ended& ended;
            ~MarkEnded() {
                std::lock_guard lock(ended.mutex);
                ended.ended = true;
                ended.changed.notify_all();
            }
        } mark{*ended};
        capture_lines(std::move(*owned_pipe), *buffer);
    });
    return ReaderThread(std::move(thread), std::move(ended));
}

std::string copy_listener_output(CaptureBuffer& buffer) {
    return harness::unwrap(buffer.lock())->joined();
}

bool token_seen(CaptureBuffer& buffer, TokenScan& scan) {
    return scan.seen_in(*harness::unwrap(buffer.lock()));
}

std::size_t count_token(CaptureBuffer& buffer, std::string_view token) {
    return count_in(*harness::unwrap(buffer.lock()), token);
}

}  // namespace race_check
