#include "execution/running_tests.hpp"

#include <mutex>

namespace harness {
namespace {

struct Running {
    std::mutex mutex;
    std::list<std::string> names;  // REQUIRES: mutex held
};

Running& running() {
    static auto* instance = new Running;  // never destroyed: abandoned tests still leave it
    return *instance;
}

}  // namespace

RunningTest::RunningTest(std::string_view name) {
    std::lock_guard<std::mutex> hold(running().mutex);
    entry_ = running().names.emplace(running().names.end(), name);
}

RunningTest::~RunningTest() {
    std::lock_guard<std::mutex> hold(running().mutex);
    running().names.erase(entry_);
}

std::string running_test_names() {
    // The process is ending: never wait for a thread that may not come back.
    std::unique_lock<std::mutex> hold(running().mutex, std::try_to_lock);
    if (!hold.owns_lock()) return "unknown";
    if (running().names.empty()) return "none";
    std::string text;
    for (const std::string& name : running().names)
        text += (text.empty() ? "`" : ", `") + name + "`";
    return text;
}

}  // namespace harness
