#pragma once
// The tool's standard output and error carry one LF per line on every system: the C runtime
// of Windows would otherwise write each LF as CR LF. Called once, before anything is written.
// standard_streams_posix.cpp and standard_streams_windows.cpp implement it.

namespace velk {

void write_standard_streams_as_bytes();

}  // namespace velk
