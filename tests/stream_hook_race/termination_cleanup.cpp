#include "termination_cleanup.hpp"

#include <mutex>
#include <set>

#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/termination_request.hpp"

namespace race_check {

namespace platform = harness::platform;

namespace {

struct HomesOnRecord {
    std::mutex mutex;
    std::multiset<std::filesystem::path> homes;
};

HomesOnRecord& homes_on_record() {
    static HomesOnRecord record;
    return record;
}

// Runs on the termination request's own thread, while the test's thread may still go on.
void clean_up() {
    platform::end_all_children();
    HomesOnRecord& record = homes_on_record();
    std::lock_guard lock(record.mutex);
    for (const std::filesystem::path& home : record.homes)
        static_cast<void>(platform::remove_tree(home));
}

}  // namespace

void clean_up_on_termination_request() {
    platform::on_termination_request(&clean_up);
}

HomeOnRecord::HomeOnRecord(std::filesystem::path home) : home_(std::move(home)) {
    HomesOnRecord& record = homes_on_record();
    std::lock_guard lock(record.mutex);
    record.homes.insert(home_);
}

HomeOnRecord::~HomeOnRecord() {
    HomesOnRecord& record = homes_on_record();
    std::lock_guard lock(record.mutex);
    static_cast<void>(platform::remove_tree(home_));
    record.homes.erase(record.homes.find(home_));
}

}  // namespace race_check
