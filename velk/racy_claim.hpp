#pragma once

// The claim of the fault `racy-claim`: a deliverer takes each pending message in two steps, first
// reading it and then removing it, with a short pause between and no lock. Two deliverers that
// read the same message inside one pause both print it; outside such an overlap each message is
// printed once, by the deliverer that read it first, since the other finds it gone.
//
//     deliver_for(fault, dir.pending(), dir.claimed(), print);   // racily under racy-claim only

#include <chrono>
#include <filesystem>
#include <functional>

#include "faults.hpp"
#include "mailbox.hpp"

namespace velk {

// The pause between reading a message and removing it: far shorter than the 50 ms after which
// the race check runs hook-check, and as long as a listener's read and a hook-check's read may
// lie apart and still meet.
inline constexpr std::chrono::milliseconds kRacyClaimPause{3};

// Reads each message of `box` in send order, calls `between_read_and_remove`, removes the message
// whatever another deliverer did meanwhile, and prints it. A message that is gone before it could
// be read is skipped. Stops at the first failed print.
Delivery deliver_box_racily(const std::filesystem::path& box, const PrintMessage& print,
                            const std::function<void()>& between_read_and_remove);

// Delivers `box` as `fault` asks: racily, pausing kRacyClaimPause, under Fault::racy_claim, and
// by deliver_box through `claimed` otherwise.
Delivery deliver_for(Fault fault, const std::filesystem::path& box,
                     const std::filesystem::path& claimed, const PrintMessage& print);

}  // namespace velk
