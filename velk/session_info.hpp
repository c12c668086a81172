#pragma once

// The listener's published session: the file info.json in the agent directory, holding one JSON
// object whose string member "session_id" names the listener's session. hook-check finds an agent
// by reading these files.
//
//     write_session_info(dir, "velk-0123...", /*as_number=*/false);
//     std::optional<std::string> id = read_session_id(dir.info_file());

#include <optional>
#include <string>
#include <string_view>

#include "state_dir.hpp"

namespace velk {

// A fresh session id: "velk-" and 32 random hexadecimal digits.
std::string new_session_id();

// Writes info.json atomically. With `as_number` (the fault `session-number`) the member
// "session_id" is a JSON number instead of the id.
bool write_session_info(const AgentDir& dir, std::string_view session_id, bool as_number);

// The string "session_id" of the info file at `path`; std::nullopt when the file is missing, is
// not a JSON object, or has no string member of that name.
std::optional<std::string> read_session_id(const std::filesystem::path& path);

// The session id carried by hook-check's standard input, {"session_id":"..."}; std::nullopt when
// the text is not such an object.
std::optional<std::string> session_id_from_json(std::string_view text);

}  // namespace velk
