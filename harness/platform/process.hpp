#pragma once
// Child processes: no shell, ever. Portable interface; process_posix.cpp and
// process_windows.cpp implement it.
//
//   platform::Command cmd{.program = tool, .args = {"send", name}, .env = {{"HOME", home}},
//                         .stdin_mode = Stdio::piped, .stdout_mode = Stdio::piped,
//                         .stderr_mode = Stdio::piped};
//   auto child = platform::spawn(cmd);
//   auto in = child->take_stdin();
//   in->write_all("body\n"); in->close();
//   auto output = platform::drain(child->take_stdout(), child->take_stderr());
//   auto code = child->wait();
//
// Releasing a Child never stops or waits for the process; it only closes the pipe ends the
// handle still holds. Only the three standard streams reach the child: no other descriptor
// is inherited.
//
// A child and every process it starts form one group (a process group on POSIX, a job object
// that is killed when its last handle closes on Windows): kill() ends the whole group, and once
// the child has exited, whatever it left running in its group is ended before the child is
// reaped, so no background process of a finished child can hold its pipes open. On Windows the
// group also ends when this process ends, however it ends. A process that leaves its group on
// purpose (setsid) is beyond kill(); descendants.hpp reaches it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness/result.hpp"
#include "platform/clock.hpp"

namespace harness::platform {

enum class Stdio { inherit, piped, null };

struct Command {
    std::string program;            // a path; never looked up in PATH
    std::vector<std::string> args;  // after the program's own name
    std::vector<std::pair<std::string, std::string>>
        env;  // set on top of the inherited ones, in order
    Stdio stdin_mode = Stdio::inherit;
    Stdio stdout_mode = Stdio::inherit;
    Stdio stderr_mode = Stdio::inherit;
};

// A C string ends at its first NUL byte, so a program, argument or variable holding one would
// reach the child cut short: the wrong program, argument or variable. spawn refuses such a
// command.
bool holds_a_nul_byte(const Command& command);

// The writing end of a child's standard input. Closed when released.
class PipeWriter {
  public:
    explicit PipeWriter(std::intptr_t handle) : handle_(handle) {}
    PipeWriter(PipeWriter&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}
    PipeWriter& operator=(PipeWriter&& other) noexcept;
    ~PipeWriter() { close(); }

    // Writes all of `text`, retrying interrupted writes. A write that takes no bytes is
    // Error { kind: WriteZero, message: "failed to write whole buffer" }; a reader that is
    // gone is the BrokenPipe OS error (SIGPIPE never kills the process).
    Status write_all(std::string_view text);
    void close();

  private:
    std::intptr_t handle_;
};

// The reading end of a child's standard output or error. Closed when released.
class PipeReader {
  public:
    explicit PipeReader(std::intptr_t handle) : handle_(handle) {}
    PipeReader(PipeReader&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}
    PipeReader& operator=(PipeReader&& other) noexcept;
    ~PipeReader() { close(); }

    // Reads at most buffer.size() bytes; 0 means the output has ended. Retries interruptions.
    Result<std::size_t> read(std::span<char> buffer);
    void close();
    std::intptr_t native_handle() const { return handle_; }

  private:
    std::intptr_t handle_;
};

class Child {
  public:
    Child(std::int64_t pid, std::optional<PipeWriter> in, std::optional<PipeReader> out,
          std::optional<PipeReader> err)
        : pid_(pid), stdin_(std::move(in)), stdout_(std::move(out)), stderr_(std::move(err)) {}
    Child(Child&&) noexcept = default;
    Child& operator=(Child&&) noexcept = default;

    std::optional<PipeWriter> take_stdin() { return std::exchange(stdin_, std::nullopt); }
    std::optional<PipeReader> take_stdout() { return std::exchange(stdout_, std::nullopt); }
    std::optional<PipeReader> take_stderr() { return std::exchange(stderr_, std::nullopt); }

    // Blocks until the child exits; its exit code, -1 when it ended by a signal.
    Result<std::int32_t> wait();
    // Absent while the child runs; its exit code once it has exited.
    Result<std::optional<std::int32_t>> try_wait();
    // Waits until the child exits or `deadline` passes; absent when it still runs then.
    Result<std::optional<std::int32_t>> wait_until(Instant deadline);
    // Forced termination of the child and its group (SIGKILL / TerminateJobObject). Killing an
    // exited child is no error.
    Status kill();
    // Whether the child has been seen to exit (and was reaped).
    bool exited() const { return exit_code_.has_value(); }
    std::int64_t pid() const { return pid_; }

  private:
    std::int64_t pid_;
    std::optional<std::int32_t> exit_code_;  // once reaped
    std::optional<PipeWriter> stdin_;
    std::optional<PipeReader> stdout_;
    std::optional<PipeReader> stderr_;
};

Result<Child> spawn(const Command& command);

struct DrainedOutput {
    std::string out;
    std::string err;
};

// Reads both pipes together (one poll loop) until both have ended, so a child that fills
// one of them while the other is open never blocks. An absent reader counts as ended.
Result<DrainedOutput> drain(std::optional<PipeReader> out, std::optional<PipeReader> err);

struct FinishedChild {
    DrainedOutput output;
    std::int32_t exit_code;
};

// Drains the child's standard output and error (the pipes it still holds) as drain() does while
// watching for its exit, and returns both texts with the exit code. Past `deadline`, whatever
// remains, Error { kind: TimedOut, message: "the child did not end in time" }; the child is
// then left running for the caller to kill.
Result<FinishedChild> finish(Child& child, Instant deadline);

// Kills every child started by spawn() that has not been reaped yet, with its group, and reaps
// it. For the handler of a request to end the process; the Child handles of those children
// report errors afterwards. A child being started meanwhile is started and recorded first, so it
// is ended too; from then on spawn() fails with Interrupted, "the process is ending".
void end_all_children();

// Whether `pid` is a child that spawn() started and that has not been reaped yet: its Child
// handle is the one to reap it.
bool started_by_spawn(std::int64_t pid);

}  // namespace harness::platform
