/*
 * Writes a text to a descriptor by repeating write on what remains, sleeping in poll while a
 * non-blocking descriptor is full.
 */
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/broken_pipe_signal_posix.hpp"
#include "platform/descriptor_io.hpp"

namespace harness::platform {

Status write_all_to_descriptor(std::intptr_t descriptor, std::string_view text) {
    ignore_broken_pipe_signal();
    while (!text.empty()) {
        const ssize_t written = ::write(static_cast<int>(descriptor), text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            // A non-blocking descriptor (a test may make standard output one) is waited on.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd ready{static_cast<int>(descriptor), POLLOUT, 0};
                // The wait has no time limit. An error or hang-up also ends it, and the next write
                // then reports the cause.
                if (poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
            }
            return Error::last_os_error();
        }
        if (written == 0)
            return Error::with_message(ErrorKind::WriteZero, "failed to write whole buffer");
        // A write may take only part: 4 of 10 bytes leaves 6 for the next round.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

}  // namespace harness::platform
