/*
 * The listener leaves its process tag in a file, and another process polls that tag until it stops
 * running.
 */
#include "listener_presence.hpp"

#include <optional>
#include <string>
#include <thread>

#include "atomic_file.hpp"
#include "process_tag.hpp"

namespace velk {

namespace {

constexpr std::chrono::milliseconds kPollInterval{1};

}  // namespace

void record_listener_process(const AgentDir& dir) {
    if (const std::string tag = own_process_tag(); !tag.empty())
        write_file_atomically(dir.listener_process(), tag);
}

void wait_for_listener_end(const AgentDir& dir, std::chrono::milliseconds bound) {
    // The tag is read once, so a listener that starts during the wait does not prolong it.
    const std::optional<std::string> tag = read_whole_file(dir.listener_process());
    if (!tag || tag->empty()) return;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (process_tag_running(*tag) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollInterval);
}

}  // namespace velk
