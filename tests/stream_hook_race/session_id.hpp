#pragma once
// The listener's session id, read from the info file it publishes in its agent state directory.
//
//   std::string id = race_check::read_session_id(agent_dir / "info.json");

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "harness/result.hpp"
#include "json_error.hpp"

namespace race_check {

// The text as one JSON value, with nothing but white space around it.
harness::Result<nlohmann::json, JsonParseError> parse_json(std::string_view text);

// The string member "session_id" of a top-level object; absent when the value is not an
// object, has no such member, or the member is not a string.
std::optional<std::string> session_id_member(const nlohmann::json& value);

// Reads the file once, whole, as UTF-8. Panics "info.json missing: {error}",
// "info.json parse: {error}" or "session_id field missing".
std::string read_session_id(const std::filesystem::path& info_file);

}  // namespace race_check
