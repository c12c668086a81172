#pragma once
// Where the tool keeps its state inside the sandbox home. Pure path computations: nothing here
// touches the disk, and the check never creates these directories (the tool does).
//
//   auto info = race_check::agent_state_directory(home.path(), agent) / "info.json";

#include <filesystem>
#include <string_view>

namespace race_check {

// ".hbx" in the sandbox home; handed to every tool process as HBX_HOME.
std::filesystem::path state_home(const std::filesystem::path& sandbox_home);

// "velkery" and then the agent's name inside the state home.
std::filesystem::path agent_state_directory(const std::filesystem::path& sandbox_home,
                                            std::string_view agent_name);

}  // namespace race_check
