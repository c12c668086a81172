/*
 * Puts stdout and stderr into binary mode, which stops the LF translation.
 */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include "standard_streams.hpp"

namespace velk {

void write_standard_streams_as_bytes() {
    (void)_setmode(_fileno(stdout), _O_BINARY);
    (void)_setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace velk
