// Fatal signals on POSIX: one handler of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT on an
// alternate signal stack. A fault in the thread's guard region gets the overflow report; every
// other fatal signal goes to the fatal reporter. Either way the process then ends by the signal.

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "platform/environment.hpp"
#include "platform/fatal_signal.hpp"
#include "platform/overflow_report_text.hpp"
#include "platform/stack_overflow.hpp"
#include "platform/thread.hpp"

namespace harness::platform {
namespace {

constexpr std::size_t kMinAltStackBytes = std::size_t{64} << 10;
struct FatalSignal {
    int number;
    std::string_view name;
};
constexpr std::array<FatalSignal, 5> kFatalSignals = {{{SIGSEGV, "SIGSEGV"},
                                                       {SIGBUS, "SIGBUS"},
                                                       {SIGFPE, "SIGFPE"},
                                                       {SIGILL, "SIGILL"},
                                                       {SIGABRT, "SIGABRT"}}};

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
        const std::size_t size = std::max(static_cast<std::size_t>(SIGSTKSZ), kMinAltStackBytes);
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

struct sigaction g_previous[kFatalSignals.size()];
std::atomic<FatalReporter> g_reporter{nullptr};
// The thread writing a fatal report, 0 while none is.
std::atomic<std::uint64_t> g_reporting_thread{0};

std::string_view thread_name() {
    return t_info.prepared ? std::string_view(t_info.name, t_info.name_length) : "<unknown>";
}

std::uint64_t thread_id() {
    return t_info.prepared ? t_info.id : static_cast<std::uint64_t>(gettid());
}

// Async-signal-safe: only stack buffers and write(2).
void write_overflow_report() {
    const OverflowReportText report(thread_name(), thread_id());
    write_signal_safe(StandardStream::error, report.data(), report.size());
}

bool in_guard_region(int signal, const siginfo_t& info) {
    if (signal != SIGSEGV && signal != SIGBUS) return false;
    const auto address = reinterpret_cast<std::uintptr_t>(info.si_addr);
    return t_info.prepared && address >= t_info.guard_low && address < t_info.guard_high;
}

// The action from before ours comes back: the system's default, or whoever handled the signal
// before (a sanitizer, say). A fault returns to the faulting instruction, which runs again and
// ends the process; a sent signal is sent again.
void end_by(int signal, const siginfo_t& info) {
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        if (kFatalSignals[i].number != signal) continue;
        struct sigaction previous = g_previous[i];
        if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN)
            previous.sa_handler = SIG_DFL;
        sigaction(signal, &previous, nullptr);
        if (info.si_code <= 0 || signal == SIGABRT) {
            sigset_t unblocked;
            sigemptyset(&unblocked);
            sigaddset(&unblocked, signal);
            pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
            raise(signal);
        }
    }
}

std::string_view signal_name(int signal) {
    for (const FatalSignal& fatal : kFatalSignals)
        if (fatal.number == signal) return fatal.name;
    return "signal";
}

// A signal sent by a process (si_code SI_USER, SI_TKILL, SI_QUEUE, all <= 0) carries no fault
// address, so it is never taken for an overflow.
void on_fatal_signal(int signal, siginfo_t* info, void*) {
    if (info->si_code > 0 && in_guard_region(signal, *info)) {
        write_overflow_report();
    } else if (enter_fatal_report()) {
        if (FatalReporter reporter = g_reporter.load(); reporter != nullptr)
            reporter({signal_name(signal), thread_name(), thread_id()});
    }
    // A fault inside the report comes here at once: enter_fatal_report refused it.
    end_by(signal, *info);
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
    // The main thread reports no guard size; the system keeps a gap of many pages below it.
    guard = std::max(guard, kStackGuardBytes);
    const auto bottom = reinterpret_cast<std::uintptr_t>(low);
    t_info.guard_low = bottom > guard ? bottom - guard : 0;
    t_info.guard_high = bottom;
}

}  // namespace

void install_stack_overflow_handler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = on_fatal_signal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
            sigaction(kFatalSignals[i].number, &action, &g_previous[i]);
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

void set_fatal_reporter(FatalReporter reporter) {
    g_reporter.store(reporter);
}

bool enter_fatal_report() {
    const std::uint64_t self = thread_id();
    std::uint64_t reporting = 0;
    if (g_reporting_thread.compare_exchange_strong(reporting, self)) return true;
    if (reporting == self) return false;
    for (;;) pause();
}

}  // namespace harness::platform
