/*
 * Sets SIGPIPE to ignored for the whole process, once, and only where the default action is still
 * in place.
 */
#include "platform/broken_pipe_signal_posix.hpp"

#include <signal.h>

#include <mutex>

namespace harness::platform {

void ignore_broken_pipe_signal() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        // With a null new action, sigaction only reads the current one.
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            sigaction(SIGPIPE, &ignore, nullptr);
        }
    });
}

}  // namespace harness::platform
