#include "listener_presence.hpp"

#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "atomic_file.hpp"

namespace velk {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kPollInterval{1};

std::optional<std::string> own_process_id() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self", error);
    if (error) return std::nullopt;
    return self.filename().string();
}

// The state letter of /proc/<id>/stat, after the command name in parentheses; absent when the
// process is gone.
std::optional<char> process_state(const std::string& id) {
    std::ifstream stat(fs::path("/proc") / id / "stat");
    std::string text;
    if (!std::getline(stat, text)) return std::nullopt;
    const auto name_end = text.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= text.size()) return std::nullopt;
    return text[name_end + 2];
}

bool has_ended(const std::string& id) {
    const std::optional<char> state = process_state(id);
    return !state || *state == 'Z' || *state == 'X';
}

}  // namespace

void record_listener_process(const AgentDir& dir) {
    if (const std::optional<std::string> id = own_process_id())
        write_file_atomically(dir.listener_process(), *id);
}

void wait_for_listener_end(const AgentDir& dir, std::chrono::milliseconds bound) {
    const std::optional<std::string> id = read_whole_file(dir.listener_process());
    if (!id || id->empty()) return;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!has_ended(*id) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollInterval);
}

}  // namespace velk
