/*
 * Turns the info file into a session id in three stages: read the text, parse it, look up the
 * member. Parsing and lookup report failure through their return values, and only the last
 * function turns a failure into a panic, with a prefix that tells the stage.
 */
#include "session_id.hpp"

#include "harness/panic.hpp"
#include "platform/files.hpp"

namespace race_check {

harness::Result<nlohmann::json, JsonParseError> parse_json(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& exception) {
        return harness::Failure{json_parse_error(text, exception)};
    } catch (const nlohmann::json::out_of_range& exception) {
        // The library reports a number too large for a double, such as 1e999, as out_of_range and
        // not as a parse error.
        return harness::Failure{json_number_error(text, exception)};
    }
}

std::optional<std::string> session_id_member(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto member = value.find("session_id");
    if (member == value.end() || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

std::string read_session_id(const std::filesystem::path& info_file) {
    const std::string text =
        harness::expect(harness::platform::read_text_file(info_file), "info.json missing");
    const nlohmann::json value = harness::expect(parse_json(text), "info.json parse");
    return harness::expect(session_id_member(value), "session_id field missing");
}

}  // namespace race_check
