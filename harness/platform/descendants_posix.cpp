// Descendants on Linux: the subreaper setting keeps every orphan in this process's tree, and one
// walk over /proc finds the tree.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/descendants.hpp"
#include "platform/process.hpp"
#include "platform/spawn_gate.hpp"

namespace harness::platform {

namespace {

constexpr std::uint64_t kSweepNapMs = 1;

struct ProcessEntry {
    pid_t parent = 0;
    bool zombie = false;
};

// The whole content of a small /proc file; empty when it cannot be read.
std::string read_proc_file(const std::string& path) {
    std::string content;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return content;
    char buffer[4096];
    while (true) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        content.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return content;
}

// The parent and state of `pid` from its stat line, after the command name in parentheses.
std::optional<ProcessEntry> entry_of(pid_t pid) {
    const std::string stat = read_proc_file("/proc/" + std::to_string(pid) + "/stat");
    const auto name_end = stat.rfind(')');
    if (name_end == std::string::npos || name_end + 4 >= stat.size()) return std::nullopt;
    ProcessEntry entry;
    entry.zombie = stat[name_end + 2] == 'Z' || stat[name_end + 2] == 'X';
    const char* parent = stat.data() + name_end + 4;
    if (std::from_chars(parent, stat.data() + stat.size(), entry.parent).ec != std::errc())
        return std::nullopt;
    return entry;
}

// Every process of the system by its id.
std::map<pid_t, ProcessEntry> all_processes() {
    std::map<pid_t, ProcessEntry> processes;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return processes;
    while (const dirent* item = readdir(proc)) {
        pid_t pid = 0;
        const std::string_view name = item->d_name;
        if (std::from_chars(name.data(), name.data() + name.size(), pid).ptr !=
            name.data() + name.size())
            continue;
        if (std::optional<ProcessEntry> entry = entry_of(pid)) processes.emplace(pid, *entry);
    }
    closedir(proc);
    return processes;
}

// The processes below `root` in the tree `processes`.
std::set<pid_t> descendants_of(pid_t root, const std::map<pid_t, ProcessEntry>& processes) {
    std::multimap<pid_t, pid_t> children;
    for (const auto& [pid, entry] : processes) children.emplace(entry.parent, pid);
    std::set<pid_t> found;
    std::vector<pid_t> pending{root};
    while (!pending.empty()) {
        const pid_t parent = pending.back();
        pending.pop_back();
        const auto [first, last] = children.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            if (found.insert(it->second).second) pending.push_back(it->second);
        }
    }
    return found;
}

bool environment_holds(pid_t pid, std::string_view entry) {
    const std::string environment = read_proc_file("/proc/" + std::to_string(pid) + "/environ");
    for (std::size_t start = 0; start < environment.size();) {
        const std::size_t end = std::min(environment.find('\0', start), environment.size());
        if (std::string_view(environment).substr(start, end - start) == entry) return true;
        start = end + 1;
    }
    return false;
}

// Reaps the children of this process that have ended and that spawn() did not start: orphans
// it adopted as their reaper. No child is being started meanwhile, so every child that spawn()
// started is on record, and each candidate is looked at again now.
void reap_adopted_orphans(pid_t self, const std::map<pid_t, ProcessEntry>& processes) {
    const auto pass = spawn_pass();
    for (const auto& [pid, seen] : processes) {
        if (seen.parent != self || !seen.zombie) continue;
        const std::optional<ProcessEntry> now = entry_of(pid);
        if (now && now->parent == self && now->zombie && !started_by_spawn(pid))
            waitpid(pid, nullptr, WNOHANG);
    }
}

}  // namespace

void adopt_orphaned_descendants() {
    prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
}

bool end_descendants_with(std::string_view environment_entry, Instant deadline) {
    const pid_t self = getpid();
    // Killed, and not yet gone from the tree.
    std::set<pid_t> killed;
    while (true) {
        const std::map<pid_t, ProcessEntry> processes = all_processes();
        const std::set<pid_t> tree = descendants_of(self, processes);
        // A killed process that is now the zombie of another parent is that parent's to reap.
        std::erase_if(killed, [&](pid_t pid) {
            return !tree.contains(pid) ||
                   (processes.at(pid).zombie && processes.at(pid).parent != self);
        });
        bool left = !killed.empty();
        for (pid_t pid : tree) {
            if (processes.at(pid).zombie || killed.contains(pid) || started_by_spawn(pid) ||
                !environment_holds(pid, environment_entry))
                continue;
            ::kill(pid, SIGKILL);
            killed.insert(pid);
            left = true;
        }
        reap_adopted_orphans(self, processes);
        if (!left) return true;
        if (monotonic_now() >= deadline) return false;
        sleep_ms(kSweepNapMs);
    }
}

}  // namespace harness::platform
