#include "session_info.hpp"

#include <nlohmann/json.hpp>

#include "atomic_file.hpp"
#include "unique_id.hpp"

namespace velk {

std::string new_session_id() {
    return "velk-" + random_hex(16);
}

bool write_session_info(const AgentDir& dir, std::string_view session_id, bool as_number) {
    nlohmann::json info = nlohmann::json::object();
    if (as_number) {
        info["session_id"] = 4242;
    } else {
        info["session_id"] = session_id;
    }
    info["agent"] = dir.root.filename().string();
    // An agent name that is not valid UTF-8 is written with replacement characters rather than
    // refused: the file must still be written.
    return write_file_atomically(
        dir.info_file(), info.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<std::string> session_id_from_json(std::string_view text) {
    const auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!value.is_object()) return std::nullopt;
    const auto member = value.find("session_id");
    if (member == value.end() || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

std::optional<std::string> read_session_id(const std::filesystem::path& path) {
    const auto text = read_whole_file(path);
    if (!text) return std::nullopt;
    return session_id_from_json(*text);
}

}  // namespace velk
