// Child processes on POSIX: posix_spawn without a shell, each child leading a process group of
// its own, pipes made close-on-exec, one poll loop to drain two pipes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "platform/broken_pipe_signal_posix.hpp"
#include "platform/descriptor_io.hpp"
#include "platform/pipe_drain.hpp"
#include "platform/process.hpp"
#include "platform/spawn_gate.hpp"

extern char** environ;

namespace harness::platform {

namespace {

void close_descriptor(std::intptr_t& handle) {
    if (handle >= 0) ::close(static_cast<int>(handle));
    handle = -1;
}

// One end of a pipe or /dev/null held by the parent until the child has been started.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_ = -1;
};

struct Pipe {
    Descriptor read_end;
    Descriptor write_end;
};

Result<Pipe> make_pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return Error::last_os_error();
    return Pipe{Descriptor(ends[0]), Descriptor(ends[1])};
}

// Owns the spawn file actions and attributes for the length of one spawn.
class SpawnSetup {
  public:
    SpawnSetup() {
        actions_ready_ = posix_spawn_file_actions_init(&actions_) == 0;
        attributes_ready_ = posix_spawnattr_init(&attributes_) == 0;
    }
    ~SpawnSetup() {
        if (actions_ready_) posix_spawn_file_actions_destroy(&actions_);
        if (attributes_ready_) posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    bool ready() const { return actions_ready_ && attributes_ready_; }
    posix_spawn_file_actions_t* actions() { return &actions_; }
    posix_spawnattr_t* attributes() { return &attributes_; }

  private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
    bool actions_ready_ = false;
    bool attributes_ready_ = false;
};

// The parent's ends of the pipes of one stream, and the child's end to be placed on it.
struct StreamPlan {
    Descriptor parent_end;
    Descriptor child_end;
};

// A child end that sits on 0, 1 or 2 (the parent closed its own standard streams) could be
// overwritten by the placing of another stream before it is placed itself, so it is moved up.
Result<Descriptor> above_standard_streams(Descriptor fd) {
    if (fd.get() > 2) return fd;
    int moved = fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
    if (moved < 0) return Error::last_os_error();
    return Descriptor(moved);
}

Result<StreamPlan> plan_stream(Stdio mode, bool child_reads) {
    StreamPlan plan;
    if (mode == Stdio::piped) {
        auto pipe = make_pipe();
        if (!pipe) return pipe.error();
        plan.parent_end = child_reads ? std::move(pipe->write_end) : std::move(pipe->read_end);
        plan.child_end = child_reads ? std::move(pipe->read_end) : std::move(pipe->write_end);
    } else if (mode == Stdio::null) {
        int fd = ::open("/dev/null", (child_reads ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
        if (fd < 0) return Error::last_os_error();
        plan.child_end = Descriptor(fd);
    }
    if (plan.child_end.get() >= 0) {
        auto lifted = above_standard_streams(std::move(plan.child_end));
        if (!lifted) return lifted.error();
        plan.child_end = std::move(*lifted);
    }
    return plan;
}

// The child's ends go on descriptors 0, 1 and 2; nothing else of ours reaches the child.
Status place_streams(SpawnSetup& setup, const std::array<StreamPlan*, 3>& streams) {
    for (int target = 0; target < 3; ++target) {
        int source = streams[static_cast<std::size_t>(target)]->child_end.get();
        if (source < 0) continue;
        if (int status = posix_spawn_file_actions_adddup2(setup.actions(), source, target);
            status != 0)
            return Error::from_os_code(status);
    }
    // Descriptors that other code opened without close-on-exec must not reach the child.
    if (int status = posix_spawn_file_actions_addclosefrom_np(setup.actions(), 3); status != 0)
        return Error::from_os_code(status);
    return {};
}

std::int32_t exit_code_of(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Our own SIGPIPE setting is not the child's: it starts with the default action. The child
// leads a new process group, whose id is its pid, so that the group can be killed with it.
Status set_attributes(SpawnSetup& setup) {
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    if (int status = posix_spawnattr_setsigdefault(setup.attributes(), &default_signals);
        status != 0)
        return Error::from_os_code(status);
    if (int status = posix_spawnattr_setpgroup(setup.attributes(), 0); status != 0)
        return Error::from_os_code(status);
    if (int status = posix_spawnattr_setflags(setup.attributes(),
                                              POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
        status != 0)
        return Error::from_os_code(status);
    return {};
}

// The pids of the children not yet reaped. While a child is unreaped its pid, and so its
// group's id, cannot name another process.
class LiveChildren {
  public:
    void add(pid_t pid) {
        std::lock_guard lock(mutex_);
        pids_.insert(pid);
    }
    void remove(pid_t pid) {
        std::lock_guard lock(mutex_);
        pids_.erase(pid);
    }
    std::set<pid_t> all() {
        std::lock_guard lock(mutex_);
        return pids_;
    }
    bool contains(pid_t pid) {
        std::lock_guard lock(mutex_);
        return pids_.contains(pid);
    }

  private:
    std::mutex mutex_;
    std::set<pid_t> pids_;
};

LiveChildren& live_children() {
    static LiveChildren children;
    return children;
}

// Whether the child has exited, without reaping it; blocks until it has when `block` is set.
Result<bool> has_exited(pid_t pid, bool block) {
    siginfo_t info{};
    const int options = WEXITED | WNOWAIT | (block ? 0 : WNOHANG);
    while (waitid(P_PID, static_cast<id_t>(pid), &info, options) != 0) {
        if (errno != EINTR) return Error::last_os_error();
    }
    return info.si_pid != 0;
}

// Ends what the exited child left running in its group, then reaps the child.
Result<std::int32_t> reap(pid_t pid) {
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return Error::last_os_error();
    }
    live_children().remove(pid);
    return exit_code_of(status);
}

constexpr int kExitCheckMs = 10;

// The inherited environment with the overrides applied in order; each override replaces a
// variable of the same name.
std::vector<std::string> child_environment(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    for (const auto& [name, value] : overrides) {
        std::string prefix = name + "=";
        std::erase_if(entries, [&](const std::string& entry) { return entry.starts_with(prefix); });
        entries.push_back(prefix + value);
    }
    return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

Status PipeWriter::write_all(std::string_view text) {
    ignore_broken_pipe_signal();
    if (handle_ < 0) return Error::from_os_code(EBADF);
    return write_all_to_descriptor(handle_, text);
}

void PipeWriter::close() {
    close_descriptor(handle_);
}

Result<std::size_t> PipeReader::read(std::span<char> buffer) {
    if (handle_ < 0) return Error::from_os_code(EBADF);
    while (true) {
        ssize_t count = ::read(static_cast<int>(handle_), buffer.data(), buffer.size());
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) return Error::last_os_error();
    }
}

void PipeReader::close() {
    close_descriptor(handle_);
}

Result<std::int32_t> Child::wait() {
    if (exit_code_) return *exit_code_;
    const pid_t pid = static_cast<pid_t>(pid_);
    if (Result<bool> exited = has_exited(pid, true); !exited) return exited.error();
    Result<std::int32_t> code = reap(pid);
    if (!code) return code.error();
    exit_code_ = *code;
    return *exit_code_;
}

Result<std::optional<std::int32_t>> Child::try_wait() {
    if (exit_code_) return std::optional<std::int32_t>(*exit_code_);
    const pid_t pid = static_cast<pid_t>(pid_);
    Result<bool> exited = has_exited(pid, false);
    if (!exited) return exited.error();
    if (!*exited) return std::optional<std::int32_t>();
    Result<std::int32_t> code = reap(pid);
    if (!code) return code.error();
    exit_code_ = *code;
    return std::optional<std::int32_t>(*exit_code_);
}

Status Child::kill() {
    // Once reaped, the pid may belong to another process: it is never signalled again.
    if (exit_code_) return {};
    if (::kill(-static_cast<pid_t>(pid_), SIGKILL) != 0 && errno != ESRCH)
        return Error::last_os_error();
    return {};
}

void end_all_children() {
    close_spawn_gate();
    for (pid_t pid : live_children().all()) {
        ::kill(-pid, SIGKILL);
        static_cast<void>(reap(pid));
    }
}

bool started_by_spawn(std::int64_t pid) {
    return live_children().contains(static_cast<pid_t>(pid));
}

Result<Child> spawn(const Command& command) {
    if (holds_a_nul_byte(command))
        return Error::with_message(ErrorKind::InvalidInput, "nul byte found in provided data");
    ignore_broken_pipe_signal();
    auto in = plan_stream(command.stdin_mode, true);
    if (!in) return in.error();
    auto out = plan_stream(command.stdout_mode, false);
    if (!out) return out.error();
    auto err = plan_stream(command.stderr_mode, false);
    if (!err) return err.error();

    SpawnSetup setup;
    if (!setup.ready()) return Error::from_os_code(ENOMEM);
    if (Status placed = place_streams(setup, {&*in, &*out, &*err}); !placed) return placed.error();
    if (Status set = set_attributes(setup); !set) return set.error();

    std::vector<std::string> arguments{command.program};
    arguments.insert(arguments.end(), command.args.begin(), command.args.end());
    std::vector<std::string> environment = child_environment(command.env);
    std::vector<char*> argv = pointers_to(arguments);
    std::vector<char*> envp = pointers_to(environment);

    const auto pass = spawn_pass();
    if (!pass) return spawn_gate_closed_error();
    pid_t pid = 0;
    if (int status = posix_spawn(&pid, command.program.c_str(), setup.actions(), setup.attributes(),
                                 argv.data(), envp.data());
        status != 0)
        return Error::from_os_code(status);
    live_children().add(pid);

    auto parent_end = [](StreamPlan& plan) {
        return static_cast<std::intptr_t>(plan.parent_end.release());
    };
    std::optional<PipeWriter> stdin_writer;
    std::optional<PipeReader> stdout_reader;
    std::optional<PipeReader> stderr_reader;
    if (in->parent_end.get() >= 0) stdin_writer.emplace(parent_end(*in));
    if (out->parent_end.get() >= 0) stdout_reader.emplace(parent_end(*out));
    if (err->parent_end.get() >= 0) stderr_reader.emplace(parent_end(*err));
    return Child(pid, std::move(stdin_writer), std::move(stdout_reader), std::move(stderr_reader));
}

Result<DrainedOutput> drain_pipes(std::optional<PipeReader> out, std::optional<PipeReader> err,
                                  Child* child, std::optional<std::int32_t>& exit_code,
                                  std::optional<Instant> deadline) {
    DrainedOutput output;
    std::array<std::optional<PipeReader>*, 2> readers{&out, &err};
    std::array<std::string*, 2> sinks{&output.out, &output.err};
    std::vector<char> buffer(64 * 1024);  // on the heap: a test thread's stack may be small
    while (true) {
        if (child != nullptr && !exit_code) {
            auto exited = child->try_wait();
            if (!exited) return exited.error();
            exit_code = *exited;
        }
        const bool watching = child != nullptr && !exit_code;
        std::array<pollfd, 2> watched{};
        std::array<std::size_t, 2> which{};
        nfds_t count = 0;
        for (std::size_t i = 0; i < 2; ++i) {
            if (!*readers[i]) continue;
            watched[count] = pollfd{static_cast<int>((*readers[i])->native_handle()), POLLIN, 0};
            which[count++] = i;
        }
        if (count == 0 && !watching) return output;
        int timeout = watching ? kExitCheckMs : -1;
        if (deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - monotonic_now());
            if (left.count() <= 0)
                return Error::with_message(ErrorKind::TimedOut, "the child did not end in time");
            const int left_ms = static_cast<int>(std::min<std::int64_t>(left.count(), 60'000));
            timeout = timeout < 0 ? left_ms : std::min(timeout, left_ms);
        }
        if (poll(watched.data(), count, timeout) < 0) {
            if (errno == EINTR) continue;
            return Error::last_os_error();
        }
        for (nfds_t slot = 0; slot < count; ++slot) {
            if (watched[slot].revents == 0) continue;
            if (watched[slot].revents & POLLNVAL) return Error::from_os_code(EBADF);
            std::optional<PipeReader>& reader = *readers[which[slot]];
            auto got = reader->read(buffer);
            if (!got) return got.error();
            if (*got == 0)
                reader.reset();
            else
                sinks[which[slot]]->append(buffer.data(), *got);
        }
    }
}

}  // namespace harness::platform
