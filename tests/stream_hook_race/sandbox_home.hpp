#pragma once
// The throw-away home directory every tool process of the check runs in, with the two files of
// the host agent that the check writes into its ".claude" directory.
//
//   platform::TempDir home = race_check::prepare_sandbox_home(race_check::kToolPath);
//   // home.path()/.claude/settings.json and LIVE_AGENT_IDS.json exist; releasing `home`
//   // removes the directory with everything the tool created in it.

#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace race_check {

// The tool path with every backslash turned into a forward slash; nothing else changes.
std::string forward_slash_path(std::string_view tool_path);

// The bytes of ".claude/settings.json": one line of JSON naming the tool, no newline at the end.
// The path is inserted unchanged, without JSON escaping.
std::string settings_json(std::string_view tool_path);

// The bytes of ".claude/LIVE_AGENT_IDS.json", no newline at the end.
inline constexpr std::string_view kLiveAgentIdsJson = "{\"ids\":[],\"last_used\":\"\"}";

// Creates the sandbox home, named after its owner (home_owner.hpp), and writes both files. Each
// failing step panics with the generic error text and the error; a directory already created is
// removed again as the panic unwinds.
harness::platform::TempDir prepare_sandbox_home(std::string_view tool_path);

}  // namespace race_check
