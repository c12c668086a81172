#pragma once

// Whether anybody can still read the listener's standard output. A listener with nothing to
// deliver writes nothing, so it would not learn from a failed write that its caller has gone;
// it asks this instead. output_probe_posix.cpp and output_probe_windows.cpp implement it.
//
//     if (standard_output_reader_gone()) return 1;
//
// True only for a pipe whose every reading end has been closed; a terminal, a file or a pipe
// that someone may still read gives false.

namespace velk {

bool standard_output_reader_gone();

}  // namespace velk
