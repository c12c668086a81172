/*
 * Does nothing, because POSIX streams already write LF unchanged.
 */
#include "standard_streams.hpp"

namespace velk {

void write_standard_streams_as_bytes() {}

}  // namespace velk
