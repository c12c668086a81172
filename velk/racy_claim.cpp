/*
 * Chooses the delivery for a fault; the racy one works directly on the box and takes its pause as
 * a callback, so a caller can run other code in the gap.
 */
#include "racy_claim.hpp"

#include <string>
#include <system_error>
#include <thread>

#include "atomic_file.hpp"
#include "journal.hpp"

namespace velk {

namespace fs = std::filesystem;

Delivery deliver_box_racily(const fs::path& box, const PrintMessage& print,
                            const std::function<void()>& between_read_and_remove) {
    for (const std::string& name : message_names(box)) {
        const auto body = read_whole_file(box / name);
        if (!body) continue;  // another deliverer removed it first
        journal("read", name);
        between_read_and_remove();
        std::error_code error;
        // The error is ignored: a deliverer that finds the file already gone still prints the copy
        // it read.
        fs::remove(box / name, error);
        // Removal came first, so a failed print leaves no claimed file behind.
        if (!print(one_line(*body))) return Delivery::output_failed;
        journal("printed", name);
    }
    return Delivery::complete;
}

Delivery deliver_for(Fault fault, const fs::path& box, const fs::path& claimed,
                     const PrintMessage& print) {
    if (fault != Fault::racy_claim) return deliver_box(box, claimed, print);
    return deliver_box_racily(box, print, [] { std::this_thread::sleep_for(kRacyClaimPause); });
}

}  // namespace velk
