// Child processes on Windows: CreateProcessW without a shell, a command line quoted by the
// rules the child's argument parser undoes, anonymous pipes, and an explicit list of the only
// handles the child inherits.

#include <windows.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "platform/child_command_line.hpp"
#include "platform/descriptor_io.hpp"
#include "platform/pipe_drain.hpp"
#include "platform/process.hpp"
#include "platform/spawn_gate.hpp"
#include "platform/wide_text.hpp"

namespace harness::platform {

namespace {

// A kernel handle owned until released.
class OwnedHandle {
  public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~OwnedHandle() {
        if (valid()) CloseHandle(handle_);
    }
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, nullptr); }

  private:
    HANDLE handle_ = nullptr;
};

// The process handle and the job object of each child not yet seen to exit, by process id.
// Holding the process handle keeps the id from being reused, so the id names one process while
// it is listed here. The job is killed when its handle closes: when the child has been seen to
// exit (ending what it left running), or when this process ends.
struct ChildEntry {
    HANDLE process = nullptr;
    HANDLE job = nullptr;  // null when the child could not be put in a job
};

class ChildHandles {
  public:
    void add(std::int64_t pid, ChildEntry entry) {
        std::lock_guard lock(mutex_);
        entries_[pid] = entry;
    }
    std::optional<ChildEntry> find(std::int64_t pid) {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(pid);
        if (found == entries_.end()) return std::nullopt;
        return found->second;
    }
    void close(std::int64_t pid) {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(pid);
        if (found == entries_.end()) return;
        close_entry(found->second);
        entries_.erase(found);
    }
    std::vector<std::int64_t> all() {
        std::lock_guard lock(mutex_);
        std::vector<std::int64_t> pids;
        for (const auto& [pid, entry] : entries_) pids.push_back(pid);
        return pids;
    }

  private:
    static void close_entry(const ChildEntry& entry) {
        if (entry.job != nullptr) CloseHandle(entry.job);
        CloseHandle(entry.process);
    }
    std::mutex mutex_;
    std::map<std::int64_t, ChildEntry> entries_;
};

ChildHandles& child_handles() {
    static ChildHandles handles;
    return handles;
}

// A job whose processes are all killed when its last handle closes; null when the system
// refuses one (the child then runs outside any job).
HANDLE new_kill_on_close_job() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

Status terminate(const ChildEntry& entry) {
    if (entry.job != nullptr && TerminateJobObject(entry.job, 1)) return {};
    if (TerminateProcess(entry.process, 1)) return {};
    const DWORD code = GetLastError();
    // A process that has ended already refuses to be terminated.
    if (WaitForSingleObject(entry.process, 0) == WAIT_OBJECT_0) return {};
    return Error::from_os_code(static_cast<int>(code));
}

constexpr DWORD kExitCheckMs = 10;

HANDLE as_handle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

void close_handle(std::intptr_t& handle) {
    if (handle != -1) CloseHandle(as_handle(handle));
    handle = -1;
}

Error invalid_text() {
    return Error::with_message(ErrorKind::InvalidInput, "text is not valid UTF-8");
}

// The inherited environment's entries, as UTF-8; an entry that is not valid UTF-16 cannot be
// passed on faithfully and is left out.
std::vector<std::string> inherited_environment() {
    std::vector<std::string> entries;
    wchar_t* inherited = GetEnvironmentStringsW();
    if (inherited == nullptr) return entries;
    for (const wchar_t* entry = inherited; *entry != L'\0'; entry += wcslen(entry) + 1) {
        if (std::optional<std::string> text = to_utf8(entry)) entries.push_back(std::move(*text));
    }
    FreeEnvironmentStringsW(inherited);
    return entries;
}

// The block CreateProcessW takes: every entry closed by a NUL, the block by one more.
Result<std::wstring> environment_block(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
    auto entries = environment_with(inherited_environment(), overrides);
    if (!entries) return entries.error();
    std::wstring block;
    for (const std::string& entry : *entries) {
        std::optional<std::wstring> wide = to_wide(entry);
        if (!wide) return invalid_text();
        block += *wide;
        block += L'\0';
    }
    if (entries->empty()) block += L'\0';
    block += L'\0';
    return block;
}

// The parent's end of one stream and the inheritable handle the child gets for it.
struct StreamPlan {
    OwnedHandle parent_end;
    OwnedHandle child_end;
};

Result<OwnedHandle> inheritable_copy(HANDLE handle) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return Error::last_os_error();
    return OwnedHandle(copy);
}

Result<StreamPlan> plan_stream(Stdio mode, DWORD standard, bool child_reads) {
    StreamPlan plan;
    if (mode == Stdio::piped) {
        HANDLE read_end = nullptr;
        HANDLE write_end = nullptr;
        if (!CreatePipe(&read_end, &write_end, nullptr, 0)) return Error::last_os_error();
        OwnedHandle reader(read_end);
        OwnedHandle writer(write_end);
        OwnedHandle& child = child_reads ? reader : writer;
        if (!SetHandleInformation(child.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
            return Error::last_os_error();
        plan.parent_end = child_reads ? std::move(writer) : std::move(reader);
        plan.child_end = std::move(child);
    } else if (mode == Stdio::null) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE device = CreateFileW(L"NUL", child_reads ? GENERIC_READ : GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (device == INVALID_HANDLE_VALUE) return Error::last_os_error();
        plan.child_end = OwnedHandle(device);
    } else {
        // Our own standard handle may not be inheritable; an inheritable copy is, and a
        // process without that stream passes none.
        HANDLE own = GetStdHandle(standard);
        if (own != nullptr && own != INVALID_HANDLE_VALUE) {
            auto copy = inheritable_copy(own);
            if (!copy) return copy.error();
            plan.child_end = std::move(*copy);
        }
    }
    return plan;
}

// The attribute list of a new child: the handles it inherits, nothing else reaching it, and the
// job it starts in. A child that is put in its job only after it was created would stay out of
// it, suspended for ever, if this process ended in between.
class ChildAttributes {
  public:
    // `job` may be null: the child then runs outside any job. A system that refuses to start a
    // child in a job leaves `job()` null too.
    static Result<std::unique_ptr<ChildAttributes>> create(std::vector<HANDLE> handles,
                                                           HANDLE job) {
        auto list = std::unique_ptr<ChildAttributes>(new ChildAttributes(std::move(handles), job));
        const DWORD count = list->count();
        if (count == 0) return list;
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, count, 0, &size);
        list->storage_.resize(size);
        auto* attributes = list->attributes();
        if (!InitializeProcThreadAttributeList(attributes, count, 0, &size))
            return Error::last_os_error();
        list->initialised_ = true;
        if (!list->handles_.empty() &&
            !UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                       list->handles_.data(),
                                       list->handles_.size() * sizeof(HANDLE), nullptr, nullptr))
            return Error::last_os_error();
        if (job != nullptr &&
            !UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_JOB_LIST, &list->job_,
                                       sizeof(HANDLE), nullptr, nullptr))
            list->job_ = nullptr;
        return list;
    }
    ~ChildAttributes() {
        if (initialised_) DeleteProcThreadAttributeList(attributes());
    }
    ChildAttributes(const ChildAttributes&) = delete;
    ChildAttributes& operator=(const ChildAttributes&) = delete;

    LPPROC_THREAD_ATTRIBUTE_LIST attributes() {
        return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    }
    HANDLE job() const { return job_; }
    bool any() const { return initialised_; }

  private:
    ChildAttributes(std::vector<HANDLE> handles, HANDLE job)
        : handles_(std::move(handles)), job_(job) {}
    DWORD count() const { return (handles_.empty() ? 0 : 1) + (job_ == nullptr ? 0 : 1); }
    // The list points into handles_ and job_: they live as long as it does.
    std::vector<HANDLE> handles_;
    HANDLE job_;
    std::vector<unsigned char> storage_;
    bool initialised_ = false;
};

// Exit codes are 32-bit words; read as signed, as the child's own exit(-1) gives -1.
std::int32_t exit_code_of(HANDLE process) {
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return static_cast<std::int32_t>(code);
}

}  // namespace

Status PipeWriter::write_all(std::string_view text) {
    if (handle_ == -1) return Error::from_os_code(ERROR_INVALID_HANDLE);
    return write_all_to_descriptor(handle_, text);
}

void PipeWriter::close() {
    close_handle(handle_);
}

// A pipe whose writers have all gone reports a broken pipe: that is its end.
Result<std::size_t> PipeReader::read(std::span<char> buffer) {
    if (handle_ == -1) return Error::from_os_code(ERROR_INVALID_HANDLE);
    const DWORD wanted =
        buffer.size() > 0x4000'0000u ? 0x4000'0000u : static_cast<DWORD>(buffer.size());
    DWORD count = 0;
    if (ReadFile(as_handle(handle_), buffer.data(), wanted, &count, nullptr)) return count;
    if (GetLastError() == ERROR_BROKEN_PIPE) return std::size_t{0};
    return Error::last_os_error();
}

void PipeReader::close() {
    close_handle(handle_);
}

Result<std::int32_t> Child::wait() {
    if (exit_code_) return *exit_code_;
    std::optional<ChildEntry> entry = child_handles().find(pid_);
    if (!entry) return Error::from_os_code(ERROR_INVALID_HANDLE);
    if (WaitForSingleObject(entry->process, INFINITE) == WAIT_FAILED) return Error::last_os_error();
    exit_code_ = exit_code_of(entry->process);
    child_handles().close(pid_);
    return *exit_code_;
}

Result<std::optional<std::int32_t>> Child::try_wait() {
    if (exit_code_) return std::optional<std::int32_t>(*exit_code_);
    std::optional<ChildEntry> entry = child_handles().find(pid_);
    if (!entry) return Error::from_os_code(ERROR_INVALID_HANDLE);
    const DWORD state = WaitForSingleObject(entry->process, 0);
    if (state == WAIT_FAILED) return Error::last_os_error();
    if (state == WAIT_TIMEOUT) return std::optional<std::int32_t>();
    exit_code_ = exit_code_of(entry->process);
    child_handles().close(pid_);
    return std::optional<std::int32_t>(*exit_code_);
}

Status Child::kill() {
    if (exit_code_) return {};
    std::optional<ChildEntry> entry = child_handles().find(pid_);
    if (!entry) return Error::from_os_code(ERROR_INVALID_HANDLE);
    return terminate(*entry);
}

void end_all_children() {
    constexpr DWORD kReapMs = 5000;
    close_spawn_gate();
    for (std::int64_t pid : child_handles().all()) {
        std::optional<ChildEntry> entry = child_handles().find(pid);
        if (!entry) continue;
        static_cast<void>(terminate(*entry));
        WaitForSingleObject(entry->process, kReapMs);
        child_handles().close(pid);
    }
}

bool started_by_spawn(std::int64_t pid) {
    return child_handles().find(pid).has_value();
}

Result<Child> spawn(const Command& command) {
    if (holds_a_nul_byte(command))
        return Error::with_message(ErrorKind::InvalidInput, "nul byte found in provided data");
    std::optional<std::wstring> program = to_wide(command.program);
    if (!program) return invalid_text();
    auto quoted = quoted_command_line(command.program, command.args);
    if (!quoted) return quoted.error();
    std::optional<std::wstring> line = to_wide(*quoted);
    if (!line) return invalid_text();
    auto environment = environment_block(command.env);
    if (!environment) return environment.error();

    auto in = plan_stream(command.stdin_mode, STD_INPUT_HANDLE, true);
    if (!in) return in.error();
    auto out = plan_stream(command.stdout_mode, STD_OUTPUT_HANDLE, false);
    if (!out) return out.error();
    auto err = plan_stream(command.stderr_mode, STD_ERROR_HANDLE, false);
    if (!err) return err.error();

    std::vector<HANDLE> inherited;
    for (StreamPlan* plan : {&*in, &*out, &*err})
        if (plan->child_end.valid()) inherited.push_back(plan->child_end.get());
    const BOOL inherits = !inherited.empty();

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = in->child_end.get();
    startup.StartupInfo.hStdOutput = out->child_end.get();
    startup.StartupInfo.hStdError = err->child_end.get();
    OwnedHandle job(new_kill_on_close_job());
    auto attributes = ChildAttributes::create(std::move(inherited), job.get());
    if (!attributes) return attributes.error();
    if ((*attributes)->job() == nullptr) job = OwnedHandle();
    DWORD flags = CREATE_UNICODE_ENVIRONMENT;
    if ((*attributes)->any()) {
        startup.lpAttributeList = (*attributes)->attributes();
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    const auto pass = spawn_pass();
    if (!pass) return spawn_gate_closed_error();
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program->c_str(), line->data(), nullptr, nullptr, inherits, flags,
                        environment->data(), nullptr, &startup.StartupInfo, &started))
        return Error::last_os_error();
    CloseHandle(started.hThread);
    const std::int64_t pid = started.dwProcessId;
    child_handles().add(pid, ChildEntry{started.hProcess, job.release()});

    auto parent_end = [](StreamPlan& plan) {
        return reinterpret_cast<std::intptr_t>(plan.parent_end.release());
    };
    std::optional<PipeWriter> stdin_writer;
    std::optional<PipeReader> stdout_reader;
    std::optional<PipeReader> stderr_reader;
    if (in->parent_end.valid()) stdin_writer.emplace(parent_end(*in));
    if (out->parent_end.valid()) stdout_reader.emplace(parent_end(*out));
    if (err->parent_end.valid()) stderr_reader.emplace(parent_end(*err));
    return Child(pid, std::move(stdin_writer), std::move(stdout_reader), std::move(stderr_reader));
}

// How many bytes wait in the pipe; absent once every writer has gone.
Result<std::optional<DWORD>> bytes_waiting(const PipeReader& reader) {
    DWORD available = 0;
    if (PeekNamedPipe(as_handle(reader.native_handle()), nullptr, 0, nullptr, &available, nullptr))
        return std::optional<DWORD>(available);
    if (GetLastError() == ERROR_BROKEN_PIPE) return std::optional<DWORD>();
    return Error::last_os_error();
}

// Anonymous pipes cannot be waited on together, so both are looked at in turn and read when
// bytes wait in them; with nothing to read, a short nap.
Result<DrainedOutput> drain_pipes(std::optional<PipeReader> out, std::optional<PipeReader> err,
                                  Child* child, std::optional<std::int32_t>& exit_code,
                                  std::optional<Instant> deadline) {
    DrainedOutput output;
    std::array<std::optional<PipeReader>*, 2> readers{&out, &err};
    std::array<std::string*, 2> sinks{&output.out, &output.err};
    std::vector<char> buffer(64 * 1024);
    while (true) {
        if (child != nullptr && !exit_code) {
            auto exited = child->try_wait();
            if (!exited) return exited.error();
            exit_code = *exited;
        }
        bool progressed = false;
        for (std::size_t i = 0; i < 2; ++i) {
            std::optional<PipeReader>& reader = *readers[i];
            if (!reader) continue;
            auto waiting = bytes_waiting(*reader);
            if (!waiting) return waiting.error();
            if (!*waiting) {
                reader.reset();
                progressed = true;
                continue;
            }
            if (**waiting == 0) continue;
            const std::size_t wanted = std::min<std::size_t>(**waiting, buffer.size());
            auto got = reader->read(std::span<char>(buffer.data(), wanted));
            if (!got) return got.error();
            if (*got == 0)
                reader.reset();
            else
                sinks[i]->append(buffer.data(), *got);
            progressed = true;
        }
        if (!out && !err && (child == nullptr || exit_code)) return output;
        if (deadline && monotonic_now() >= *deadline)
            return Error::with_message(ErrorKind::TimedOut, "the child did not end in time");
        if (!progressed) Sleep(child != nullptr && !exit_code ? kExitCheckMs : 1);
    }
}

}  // namespace harness::platform
