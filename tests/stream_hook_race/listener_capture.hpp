#pragma once
// The listener's output, collected line by line on a reader thread of its own into a buffer
// that the scenario looks into while the race goes on.
//
//   race_check::SharedCapture buffer = race_check::create_capture_buffer();
//   race_check::ReaderThread reader = race_check::start_reader(std::move(pipe), buffer);
//   race_check::TokenScan scan(token);
//   bool seen = race_check::token_seen(*buffer, scan);  // scans only what came since
//   std::optional<bool> panicked = reader.join_within(20s);  // absent: still running
//   std::size_t count = race_check::count_token(*buffer, token);
//
// The buffer only grows, by whole lines each followed by one "\n", so every look ends at a line
// boundary. Each side holds its lock only for the lines of one read or for one look. A poisoned
// lock (a holder panicked) fails either side with the generic error text and
// "PoisonError { .. }".

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "captured_lines.hpp"
#include "harness/thread.hpp"
#include "platform/poison_lock.hpp"
#include "platform/process.hpp"

namespace race_check {

using CaptureBuffer = harness::platform::PoisonLock<CapturedLines>;
// Shared by the scenario and the reader thread; it lives until both have let go.
using SharedCapture = std::shared_ptr<CaptureBuffer>;

SharedCapture create_capture_buffer();

// What one line of output adds to the buffer, without its final "\n": the line with one
// trailing "\n" and then one "\r" removed; absent when the line is not valid UTF-8.
std::optional<std::string_view> captured_line(std::string_view raw_line);

// Appends the pipe's lines to `buffer` until the output ends, a read fails or a line is not
// valid UTF-8; then closes the pipe. Panics when the lock is poisoned.
void capture_lines(harness::platform::PipeReader pipe, CaptureBuffer& buffer);

// The reader thread's handle, with a wait for its end that has a bound: the output ends only
// when every process holding the pipe's other end has closed it, and a process the listener
// started may hold it for as long as it likes.
class ReaderThread {
  public:
    // Set by the thread as it ends, normally or by a panic.
    struct Ended {
        std::mutex mutex;
        std::condition_variable changed;
        bool ended = false;
    };

    ReaderThread(harness::Thread handle, std::shared_ptr<Ended> ended)
        : handle_(std::move(handle)), ended_(std::move(ended)) {}
    ReaderThread(ReaderThread&&) noexcept = default;
    ReaderThread& operator=(ReaderThread&&) = delete;
    // Waits for the thread as join_within(kReaderBound) does, unless a wait already ran out; a
    // thread still running then is left to end by itself when the output ends.
    ~ReaderThread();

    // Once the thread has ended within `bound` it is joined: whether it ended by a panic.
    // Absent when it still runs then.
    std::optional<bool> join_within(std::chrono::milliseconds bound);

  private:
    harness::Thread handle_;
    std::shared_ptr<Ended> ended_;
    std::optional<bool> panicked_;  // once joined
    bool gave_up_ = false;          // once a wait ran out
};

inline constexpr std::chrono::seconds kReaderBound{20};

// Starts a thread of the test (harness::spawn) that runs capture_lines. The thread owns the pipe
// and its own reference to the buffer, so a handle released without join (the scenario failing
// early) leaves nothing dangling.
ReaderThread start_reader(harness::platform::PipeReader pipe, SharedCapture buffer);

// The whole text, copied under the lock, for a message that quotes it. Panics when the lock
// is poisoned.
std::string copy_listener_output(CaptureBuffer& buffer);

// Whether the text holds the scan's needle, looking under the lock only at what came since the
// scan's previous look. Panics when the lock is poisoned.
bool token_seen(CaptureBuffer& buffer, TokenScan& scan);

// Occurrences of `token` in the whole text, counted under the lock as count_occurrences counts
// them. Panics when the lock is poisoned.
std::size_t count_token(CaptureBuffer& buffer, std::string_view token);

}  // namespace race_check
