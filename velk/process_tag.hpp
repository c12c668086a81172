#pragma once

// A process named so that a later process that happens to get the same id is never taken for
// it: its id and the moment it started, as the text "<id>-<start>". Claims and the listener's
// record name their owner this way, so that whoever finds one can tell whether its owner still
// runs.
//
//     const std::string owner = own_process_tag();      // e.g. "4711-1234567"
//     if (!process_tag_running(owner)) { ... }          // the owner has ended

#include <string>
#include <string_view>

namespace velk {

// The tag of the calling process; empty where the system does not say when a process started.
std::string own_process_tag();

// False once the tagged process has ended (a process that has exited but is not yet reaped has
// ended) or when its id now names a process started at another moment. A text that is not a tag,
// or a process the system will not describe, counts as running: nothing is taken from an owner
// that cannot be judged.
bool process_tag_running(std::string_view tag);

}  // namespace velk
