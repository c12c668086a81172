/*
 * Derives the tool's state paths from the environment and an agent's name; it creates no
 * directories.
 */
#include "state_dir.hpp"

#include <string>
#include <system_error>

#include "environment.hpp"
#include "path_text.hpp"

namespace velk {

namespace fs = std::filesystem;

bool is_valid_agent_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Both separators are refused on every system, so a name is judged alike everywhere.
    return name.find_first_of("/\\") == std::string_view::npos;
}

std::optional<fs::path> state_home() {
    // An empty value falls through to the next variable. HBX_HOME is used as it stands, whereas
    // HOME=/home/a gives /home/a/.hbx.
    if (auto home = env_value("HBX_HOME"); !home.empty()) return path_from_utf8(home);
    for (const char* variable : {"HOME", "USERPROFILE"}) {
        if (auto home = env_value(variable); !home.empty()) return path_from_utf8(home) / ".hbx";
    }
    return std::nullopt;
}

fs::path agents_root(const fs::path& home) {
    return home / "velkery";
}

AgentDir agent_dir(const fs::path& home, std::string_view agent) {
    return AgentDir{agents_root(home) / fs::path(std::string(agent))};
}

bool directory_exists(const fs::path& dir) {
    std::error_code error;
    return fs::is_directory(dir, error);
}

}  // namespace velk
