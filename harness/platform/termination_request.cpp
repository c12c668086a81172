// What both systems share of termination requests: the cleanups, kept in the order they came.

#include <array>
#include <atomic>
#include <mutex>

#include "platform/termination_request.hpp"

namespace harness::platform {
namespace {

std::mutex g_cleanups_mutex;
std::array<void (*)(), kMostTerminationCleanups> g_cleanups{};  // REQUIRES: mutex held
std::size_t g_cleanup_count = 0;                                // REQUIRES: mutex held
std::atomic<const char*> g_request_name{""};

}  // namespace

bool keep_termination_cleanup(void (*cleanup)()) {
    std::lock_guard<std::mutex> hold(g_cleanups_mutex);
    for (std::size_t i = 0; i < g_cleanup_count; ++i)
        if (g_cleanups[i] == cleanup) return false;
    if (g_cleanup_count == g_cleanups.size()) return false;
    g_cleanups[g_cleanup_count++] = cleanup;
    return true;
}

void run_termination_cleanups(std::string_view name) {
    // A name is one of the request names, which live as long as the program.
    g_request_name.store(name.data());
    std::array<void (*)(), kMostTerminationCleanups> cleanups{};
    std::size_t count = 0;
    {
        std::lock_guard<std::mutex> hold(g_cleanups_mutex);
        cleanups = g_cleanups;
        count = g_cleanup_count;
    }
    while (count > 0) cleanups[--count]();
}

std::string_view termination_request_name() {
    return g_request_name.load();
}

}  // namespace harness::platform
