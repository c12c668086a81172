/*
 * Joins fixed directory names and the agent's name onto the sandbox home, the agent path starting
 * from the state home's.
 */
#include "state_paths.hpp"

namespace race_check {

std::filesystem::path state_home(const std::filesystem::path& sandbox_home) {
    return sandbox_home / ".hbx";
}

std::filesystem::path agent_state_directory(const std::filesystem::path& sandbox_home,
                                            std::string_view agent_name) {
    return state_home(sandbox_home) / "velkery" / agent_name;
}

}  // namespace race_check
