#include "termination_cleanup.hpp"

#include <chrono>
#include <mutex>
#include <set>
#include <string>

#include "home_owner.hpp"
#include "platform/clock.hpp"
#include "platform/descendants.hpp"
#include "platform/process.hpp"
#include "platform/termination_request.hpp"

namespace race_check {

namespace platform = harness::platform;

namespace {

// How long the end of a home waits for what its tools left running to go.
constexpr std::chrono::seconds kDescendantsBound{10};

struct HomesOnRecord {
    std::mutex mutex;
    std::multiset<std::filesystem::path> homes;
};

HomesOnRecord& homes_on_record() {
    static HomesOnRecord record;
    return record;
}

// REQUIRES: the record's lock is held.
void end_home(const std::filesystem::path& home) {
    // Every tool runs with HOME naming its sandbox home, and so does what it starts.
    static_cast<void>(platform::end_descendants_with(
        "HOME=" + home.string(), platform::monotonic_now() + kDescendantsBound));
    static_cast<void>(platform::remove_tree(home));
}

// Runs on the termination request's own thread, while the test's thread may still go on.
void clean_up() {
    platform::end_all_children();
    HomesOnRecord& record = homes_on_record();
    std::lock_guard lock(record.mutex);
    for (const std::filesystem::path& home : record.homes) end_home(home);
}

platform::TempDir make_on_record(const std::function<platform::TempDir()>& make) {
    platform::adopt_orphaned_descendants();
    // A request that came before this check's cleanup was kept ends the process without that
    // cleanup: nothing is made then. One that comes later finds the home on record.
    platform::hold_exit_while_terminating();
    HomesOnRecord& record = homes_on_record();
    std::lock_guard lock(record.mutex);
    platform::TempDir home = make();
    record.homes.insert(home.path());
    return home;
}

}  // namespace

void clean_up_on_termination_request() {
    platform::on_termination_request(&clean_up);
}

HomeOnRecord::HomeOnRecord(const std::function<platform::TempDir()>& make)
    : home_(make_on_record(make)) {
    remove_abandoned_homes(home_.path().parent_path());
}

HomeOnRecord::~HomeOnRecord() {
    HomesOnRecord& record = homes_on_record();
    std::lock_guard lock(record.mutex);
    end_home(home_.path());
    record.homes.erase(record.homes.find(home_.path()));
}

}  // namespace race_check
