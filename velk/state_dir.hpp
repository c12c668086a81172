#pragma once

// Where the tool keeps its state. The state home is $HBX_HOME (falling back to ".hbx" in $HOME,
// then in $USERPROFILE); each agent has a directory "velkery/<agent>" in it, which its listener
// creates and which every other command requires:
//
//     <agent>/info.json     the listener's session, {"session_id":"velk-..."}
//     <agent>/pending/      messages waiting for delivery, one file each, named in send order
//     <agent>/claimed/      messages taken by one deliverer, removed once printed; each named
//                           after its message, its box and its owner (claim.hpp)
//     <agent>/duplicates/   copies that send leaves for hook-check under the fault `duplicate`
//     <agent>/stop          the stop marker
//     <agent>/listener      the process tag of the agent's listener (process_tag.hpp)
//
// Temporary files of atomic writes live in <agent>/ itself, never in pending/.

#include <filesystem>
#include <optional>
#include <string_view>

namespace velk {

// False for a name that is empty, "." or "..", or that contains a path separator ('/' or '\\'):
// such a name would leave the state home or name no directory at all.
bool is_valid_agent_name(std::string_view name);

// The state home chosen by the environment, or std::nullopt when no variable names one.
std::optional<std::filesystem::path> state_home();

// The directory that holds one directory per agent.
std::filesystem::path agents_root(const std::filesystem::path& home);

struct AgentDir {
    std::filesystem::path root;

    std::filesystem::path pending() const { return root / "pending"; }
    std::filesystem::path claimed() const { return root / "claimed"; }
    std::filesystem::path duplicates() const { return root / "duplicates"; }
    std::filesystem::path info_file() const { return root / "info.json"; }
    std::filesystem::path stop_marker() const { return root / "stop"; }
    std::filesystem::path listener_process() const { return root / "listener"; }
};

AgentDir agent_dir(const std::filesystem::path& home, std::string_view agent);

// True when the directory exists; an error while asking counts as absent.
bool directory_exists(const std::filesystem::path& dir);

}  // namespace velk
