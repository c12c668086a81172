// A pipe whose readers have all gone reports an error condition to poll.

#include <poll.h>
#include <unistd.h>

#include "output_probe.hpp"

namespace velk {

bool standard_output_reader_gone() {
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    return poll(&output, 1, 0) == 1 && (output.revents & POLLERR) != 0;
}

}  // namespace velk
