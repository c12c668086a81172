#pragma once
// The processes that children started and left behind, also those that left their child's group
// (setsid). Portable interface; descendants_posix.cpp and descendants_windows.cpp implement it.
//
//   platform::adopt_orphaned_descendants();               // once, before the first spawn()
//   ...
//   platform::end_descendants_with("HOME=" + home, deadline);
//
// On Linux the process becomes the reaper of its descendants' orphans (PR_SET_CHILD_SUBREAPER),
// so that none of them can leave its tree. On Windows every descendant of a child stays in the
// child's kill-on-close job, which Child::kill() ends: there is nothing more to do there.

#include <string_view>

#include "platform/clock.hpp"

namespace harness::platform {

void adopt_orphaned_descendants();

// Kills every live descendant of this process whose environment holds `environment_entry`
// ("NAME=value"), and reaps every ended child of this process that spawn() did not start, until
// none of those is left or `deadline` passes. True when none is left. A descendant that changed
// that variable is not found, and children that spawn() started are left to their Child handles:
// end those first.
bool end_descendants_with(std::string_view environment_entry, Instant deadline);

}  // namespace harness::platform
