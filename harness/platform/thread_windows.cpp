// Threads on Windows: CreateThread with a stack reservation, the name given to the system
// through SetThreadDescription, and the calling thread's identity.

#include <windows.h>

#include <utility>

#include "platform/thread.hpp"
#include "platform/thread_root.hpp"
#include "platform/wide_text.hpp"

namespace harness::platform {

// Shared by the handle and the running thread, so it outlives whichever of them ends first.
struct JoinHandle::State {
    HANDLE thread = nullptr;
    ThreadStart start;
};

namespace {

// Static initialisation runs on the process's first thread.
const DWORD kFirstThreadId = GetCurrentThreadId();

using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);

// Looked up at run time: older systems lack the function, and then threads stay unnamed for
// the system (the harness still knows their names).
SetThreadDescriptionFn set_thread_description() {
    static const SetThreadDescriptionFn function = [] {
        HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        if (kernel == nullptr) return SetThreadDescriptionFn{};
        return reinterpret_cast<SetThreadDescriptionFn>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
    }();
    return function;
}

void name_for_system(const std::string& name) {
    if (SetThreadDescriptionFn describe = set_thread_description()) {
        if (std::optional<std::wstring> wide = to_wide(name))
            describe(GetCurrentThread(), wide->c_str());
    }
}

DWORD WINAPI run_thread(void* raw) {
    auto* owned = static_cast<std::shared_ptr<JoinHandle::State>*>(raw);
    std::shared_ptr<JoinHandle::State> state = std::move(*owned);
    delete owned;
    run_thread_root(state->start, name_for_system);
    return 0;
}

void close_thread_handle(JoinHandle::State& state) {
    if (state.thread != nullptr) CloseHandle(state.thread);
    state.thread = nullptr;
}

}  // namespace

JoinHandle::JoinHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

JoinHandle::JoinHandle(JoinHandle&&) noexcept = default;

// Closing the handle of a running thread detaches it: the thread goes on.
JoinHandle& JoinHandle::operator=(JoinHandle&& other) noexcept {
    if (this != &other) {
        if (state_) close_thread_handle(*state_);
        state_ = std::move(other.state_);
    }
    return *this;
}

JoinHandle::~JoinHandle() {
    if (state_) close_thread_handle(*state_);
}

bool JoinHandle::join() {
    std::shared_ptr<State> state = std::move(state_);
    if (!state) return false;
    WaitForSingleObject(state->thread, INFINITE);
    close_thread_handle(*state);
    return state->start.panicked;
}

Result<JoinHandle> spawn_thread(ThreadOptions options, std::function<void()> body) {
    SIZE_T stack_size = 0;
    if (options.stack_size) stack_size = static_cast<SIZE_T>(*options.stack_size);
    auto state = std::make_shared<JoinHandle::State>();
    state->start.name = std::move(options.name);
    state->start.body = std::move(body);
    auto* for_thread = new std::shared_ptr<JoinHandle::State>(state);
    // The size reserves the whole stack: committing it all up front would cost memory for
    // stacks that tests rarely fill.
    const DWORD flags = options.stack_size ? STACK_SIZE_PARAM_IS_A_RESERVATION : 0;
    HANDLE thread = CreateThread(nullptr, stack_size, run_thread, for_thread, flags, nullptr);
    if (thread == nullptr) {
        Error error = Error::last_os_error();
        delete for_thread;
        return error;
    }
    state->thread = thread;
    return JoinHandle(std::move(state));
}

// The system refuses a thread it has no memory for with an out-of-memory code.
bool is_resource_exhaustion(const Error& error) {
    return error.kind() == ErrorKind::WouldBlock || error.kind() == ErrorKind::OutOfMemory;
}

std::optional<std::string_view> current_thread_name() {
    if (const std::string* name = spawned_thread_name()) return std::string_view(*name);
    if (GetCurrentThreadId() == kFirstThreadId) return "main";
    return std::nullopt;
}

std::uint64_t current_thread_id() {
    return GetCurrentThreadId();
}

}  // namespace harness::platform
