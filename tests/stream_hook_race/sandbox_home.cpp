/*
 * Prepares the directory that a tool under test sees as its home. The tool path goes through one
 * slash conversion, enters the JSON twice and is written to disk; the returned handle leaves the
 * lifetime of it all to the caller.
 */
#include "sandbox_home.hpp"

#include <algorithm>

#include "harness/panic.hpp"
#include "home_owner.hpp"

namespace race_check {

namespace platform = harness::platform;

std::string forward_slash_path(std::string_view tool_path) {
    std::string path(tool_path);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string settings_json(std::string_view tool_path) {
    // A backslash kept here would start an escape sequence inside the JSON string.
    const std::string path = forward_slash_path(tool_path);
    return "{\"env\":{\"VELK\":\"" + path + "\",\"LIVE\":\"" + path + " live\"},\"hooks\":{}}";
}

platform::TempDir prepare_sandbox_home(std::string_view tool_path) {
    platform::TempDir home = harness::unwrap(platform::TempDir::create(owned_home_prefix()));
    const std::filesystem::path claude = home.path() / ".claude";
    harness::unwrap(platform::create_dir_all(claude));
    harness::unwrap(platform::write_file(claude / "settings.json", settings_json(tool_path)));
    harness::unwrap(platform::write_file(claude / "LIVE_AGENT_IDS.json", kLiveAgentIdsJson));
    return home;
}

}  // namespace race_check
