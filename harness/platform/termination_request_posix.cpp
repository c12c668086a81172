// Termination requests on POSIX: the signal handler only writes the signal's number into a
// pipe; a thread waiting on that pipe runs the cleanup and then ends the process by the signal.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <thread>

#include "platform/termination_request.hpp"

namespace harness::platform {
namespace {

constexpr std::array<int, 3> kRequestSignals = {SIGINT, SIGTERM, SIGHUP};

int g_request_pipe[2] = {-1, -1};
ino_t g_pipe_inode = 0;  // of the pipe made here
volatile sig_atomic_t g_terminating = 0;

[[noreturn]] void end_by(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// Async-signal-safe: one flag and one write of one byte, errno kept. A test that closed the
// pipe (daemon style, every descriptor) leaves no way to the cleanup thread, and its number may
// now be a file of the test's: the request then ends the process at once, as by default.
void on_request_signal(int signal) {
    g_terminating = 1;
    const int saved = errno;
    struct stat now {};
    if (fstat(g_request_pipe[1], &now) != 0 || now.st_ino != g_pipe_inode) end_by(signal);
    const unsigned char number = static_cast<unsigned char>(signal);
    // Nothing is left to do when the write fails; glibc's fortified write still wants its
    // result taken, which a cast to void does not do for g++.
    [[maybe_unused]] const auto written = ::write(g_request_pipe[1], &number, 1);
    errno = saved;
}

const char* request_name(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "SIGTERM";
    }
}

void wait_for_request() {
    unsigned char number = 0;
    while (::read(g_request_pipe[0], &number, 1) != 1) {
        if (errno != EINTR) return;
    }
    run_termination_cleanups(request_name(number));
    end_by(number);
}

bool ignored(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void hold_exit_while_terminating() {
    while (g_terminating) pause();
}

void on_termination_request(void (*cleanup)()) {
    if (!keep_termination_cleanup(cleanup)) return;
    static std::once_flag once;
    std::call_once(once, [] {
        if (pipe2(g_request_pipe, O_CLOEXEC) != 0) return;
        struct stat made {};
        if (fstat(g_request_pipe[1], &made) == 0) g_pipe_inode = made.st_ino;
        std::thread(wait_for_request).detach();
        for (int signal : kRequestSignals) {
            if (ignored(signal)) continue;
            struct sigaction action {};
            action.sa_handler = on_request_signal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            sigaction(signal, &action, nullptr);
        }
    });
}

}  // namespace harness::platform
