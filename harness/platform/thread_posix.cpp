// Threads on POSIX: pthreads with a name and a stack size, and the calling thread's identity.

#include <pthread.h>
#include <unistd.h>

#include <climits>
#include <limits>
#include <utility>

#include "platform/stack_overflow.hpp"
#include "platform/thread.hpp"
#include "platform/thread_root.hpp"

namespace harness::platform {

// Shared by the handle and the running thread, so it outlives whichever of them ends first.
struct JoinHandle::State {
    pthread_t thread{};
    // The thread writes `panicked` here and join() reads it only after pthread_join(), so no lock
    // is needed.
    ThreadStart start;
};

namespace {

// The OS takes at most 15 bytes plus the terminating zero.
constexpr std::size_t kOsNameBytes = 15;

void name_for_system(const std::string& name) {
    // pthread_setname_np() refuses a longer name instead of cutting it, so the cut is made here.
    const std::string os_name = name.substr(0, kOsNameBytes);
    pthread_setname_np(pthread_self(), os_name.c_str());
}

void* run_thread(void* raw) {
    auto* owned = static_cast<std::shared_ptr<JoinHandle::State>*>(raw);
    // Takes over the heap-allocated share made by spawn_thread() and frees its holder before the
    // body runs. The local share then keeps the State, and the name that current_thread_name()
    // views, until the body has ended, even when the handle is long gone.
    std::shared_ptr<JoinHandle::State> state = std::move(*owned);
    delete owned;
    run_thread_root(state->start, name_for_system);
    return nullptr;
}

// The size rounded up to whole pages and to the smallest stack the system allows; absent
// when no such size can be represented.
std::optional<std::size_t> usable_stack_size(std::size_t requested) {
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t page_size = page > 0 ? static_cast<std::size_t>(page) : 4096;
    const auto minimum = static_cast<std::size_t>(PTHREAD_STACK_MIN);
    std::size_t size = requested < minimum ? minimum : requested;
    const std::size_t remainder = size % page_size;
    if (remainder == 0) return size;
    // The test is arranged so that it cannot overflow itself. With 4096-byte pages, 3145729 leaves
    // remainder 1 and grows by 4095 to 3149824; the largest size_t would need 1 more byte and
    // gives absent.
    if (size > std::numeric_limits<std::size_t>::max() - (page_size - remainder))
        return std::nullopt;
    return size + (page_size - remainder);
}

// Owns the attribute object so that every early return in spawn_thread() destroys it, but only if
// its initialisation succeeded.
class ThreadAttributes {
  public:
    ThreadAttributes() { status_ = pthread_attr_init(&attributes_); }
    ~ThreadAttributes() {
        if (status_ == 0) pthread_attr_destroy(&attributes_);
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;

    int status() const { return status_; }
    pthread_attr_t* get() { return &attributes_; }

  private:
    pthread_attr_t attributes_{};
    int status_;
};

}  // namespace

JoinHandle::JoinHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

// Moving empties the source's state_, which the destructor and join() take to mean that there is
// no thread to release.
JoinHandle::JoinHandle(JoinHandle&&) noexcept = default;

JoinHandle& JoinHandle::operator=(JoinHandle&& other) noexcept {
    if (this != &other) {
        // The thread held so far is detached before its handle is overwritten; otherwise nobody
        // could join or detach it, and its resources would stay allocated after it ends.
        if (state_) pthread_detach(state_->thread);
        state_ = std::move(other.state_);
    }
    return *this;
}

JoinHandle::~JoinHandle() {
    if (state_) pthread_detach(state_->thread);
}

bool JoinHandle::join() {
    // Emptying state_ first keeps the destructor from detaching a joined thread, and makes a
    // second join() return false at once.
    std::shared_ptr<State> state = std::move(state_);
    if (!state) return false;
    pthread_join(state->thread, nullptr);
    return state->start.panicked;
}

Result<JoinHandle> spawn_thread(ThreadOptions options, std::function<void()> body) {
    ThreadAttributes attributes;
    if (attributes.status() != 0) return Error::from_os_code(attributes.status());
    if (options.stack_size) {
        std::optional<std::size_t> size = usable_stack_size(*options.stack_size);
        // Uses the code pthread_create() gives for lack of resources, so is_resource_exhaustion()
        // treats both refusals alike.
        if (!size) return Error::from_os_code(EAGAIN);
        if (int status = pthread_attr_setstacksize(attributes.get(), *size); status != 0)
            return Error::from_os_code(status);
    }
    if (int status = pthread_attr_setguardsize(attributes.get(), kStackGuardBytes); status != 0)
        return Error::from_os_code(status);
    auto state = std::make_shared<JoinHandle::State>();
    state->start.name = std::move(options.name);
    state->start.body = std::move(body);
    // pthread_create() passes on only a raw pointer, so the thread's share travels in a heap
    // object. Once creation succeeds, run_thread() owns it and it must not be touched here; on
    // failure no thread exists to free it, so it is deleted below.
    auto* for_thread = new std::shared_ptr<JoinHandle::State>(state);
    if (int status = pthread_create(&state->thread, attributes.get(), run_thread, for_thread);
        status != 0) {
        delete for_thread;
        return Error::from_os_code(status);
    }
    return JoinHandle(std::move(state));
}

bool is_resource_exhaustion(const Error& error) {
    return error.kind() == ErrorKind::WouldBlock;
}

std::optional<std::string_view> current_thread_name() {
    // The view points into the thread's own State, so it must be copied to outlive the thread.
    if (const std::string* name = spawned_thread_name()) return std::string_view(*name);
    // On Linux the first thread's id equals the process id. An unnamed spawned thread fails both
    // tests and is absent.
    if (current_thread_id() == static_cast<std::uint64_t>(getpid())) return "main";
    return std::nullopt;
}

std::uint64_t current_thread_id() {
    return static_cast<std::uint64_t>(gettid());
}

}  // namespace harness::platform
