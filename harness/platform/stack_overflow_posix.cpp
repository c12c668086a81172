// Stack overflow reports on POSIX: a SIGSEGV/SIGBUS handler on an alternate signal stack that
// tells a fault in the thread's guard region from any other fault.

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "platform/overflow_report_text.hpp"
#include "platform/stack_overflow.hpp"
#include "platform/thread.hpp"

namespace harness::platform {
namespace {

constexpr std::size_t kMinAltStackBytes = std::size_t{64} << 10;
constexpr std::array<int, 2> kFaultSignals = {SIGSEGV, SIGBUS};

// What the handler reads. Trivially destructible, so that touching it in the handler never
// runs thread-exit registration; filled once, by the thread itself, at preparation.
struct OverflowInfo {
    bool prepared = false;
    std::uintptr_t guard_low = 0;  // the guard region is [guard_low, guard_high)
    std::uintptr_t guard_high = 0;
    char name[kOverflowNameBytes] = {};
    std::size_t name_length = 0;
    std::uint64_t id = 0;
};

constinit thread_local OverflowInfo t_info;

// Owns the thread's alternate signal stack, when this unit installed it; released at thread
// exit after the stack is switched off.
class AltStack {
  public:
    AltStack() = default;
    AltStack(const AltStack&) = delete;
    AltStack& operator=(const AltStack&) = delete;
    ~AltStack() {
        if (memory_ == nullptr) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(memory_, size_);
    }

    void install() {
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)
            return;  // the thread has one already (a sanitizer's, say): use it
        const std::size_t size = std::max<std::size_t>(SIGSTKSZ, kMinAltStackBytes);
        void* memory =
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return;
        stack_t stack{};
        stack.ss_sp = memory;
        stack.ss_size = size;
        if (sigaltstack(&stack, nullptr) != 0) {
            munmap(memory, size);
            return;
        }
        memory_ = memory;
        size_ = size;
    }

  private:
    void* memory_ = nullptr;
    std::size_t size_ = 0;
};

thread_local AltStack t_alt_stack;

struct sigaction g_previous[kFaultSignals.size()];

// Async-signal-safe: only stack buffers and write(2).
void write_overflow_report() {
    const OverflowReportText report(std::string_view(t_info.name, t_info.name_length), t_info.id);
    const char* const text = report.data();
    const std::size_t used = report.size();
    std::size_t written = 0;
    while (written < used) {
        const ssize_t n = write(STDERR_FILENO, text + written, used - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
}

// The previous action comes back and the handler returns: the faulting instruction runs again
// and the signal then ends the process (or reaches whoever handled it before).
void on_fault(int signal, siginfo_t* info, void*) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (t_info.prepared && address >= t_info.guard_low && address < t_info.guard_high)
        write_overflow_report();
    for (std::size_t i = 0; i < kFaultSignals.size(); ++i)
        if (kFaultSignals[i] == signal) sigaction(signal, &g_previous[i], nullptr);
}

void record_stack_bounds() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
    void* low = nullptr;
    std::size_t size = 0;
    std::size_t guard = 0;
    const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0 &&
                       pthread_attr_getguardsize(&attributes, &guard) == 0;
    pthread_attr_destroy(&attributes);
    if (!known) return;
    // The main thread reports no guard size; the system keeps at least a page below it.
    const long page = sysconf(_SC_PAGESIZE);
    guard = std::max(guard, static_cast<std::size_t>(page > 0 ? page : 4096));
    const auto bottom = reinterpret_cast<std::uintptr_t>(low);
    t_info.guard_low = bottom > guard ? bottom - guard : 0;
    t_info.guard_high = bottom;
}

}  // namespace

void install_stack_overflow_handler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = on_fault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kFaultSignals.size(); ++i)
            sigaction(kFaultSignals[i], &action, &g_previous[i]);
    });
    prepare_thread_for_overflow_reports();
}

void prepare_thread_for_overflow_reports() {
    if (t_info.prepared) return;
    t_alt_stack.install();
    record_stack_bounds();
    const std::string_view name = current_thread_name().value_or("<unknown>");
    t_info.name_length = std::min(name.size(), kOverflowNameBytes);
    name.copy(t_info.name, t_info.name_length);
    t_info.id = current_thread_id();
    t_info.prepared = true;
}

}  // namespace harness::platform
