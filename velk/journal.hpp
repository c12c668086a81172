#pragma once

// A record of what each velk process did and when, for finding out afterwards where a message
// went. When VELK_JOURNAL names a file, every event is appended to it as one line:
//
//     <wall-clock ns since 1970> <process tag> <command> <event>[ <detail>]
//     1767225600123456789 4711-1234567 listen claimed 00001767225600-ab12cd34
//
// each line by one append, so that the lines of processes that write at the same moment never
// mix. Without the variable nothing is written. The file lives outside the state home, which
// the race check removes with its sandbox home, so it outlives the run it records.

#include <string_view>

namespace velk {

// Names the command that this process runs in every later line, and reads VELK_JOURNAL. Called
// once, before the command runs.
void open_journal(std::string_view command);

// Appends one event; does nothing when no journal is open. A failed write is ignored: the record
// must never change what the tool does.
void journal(std::string_view event, std::string_view detail = {});

}  // namespace velk
