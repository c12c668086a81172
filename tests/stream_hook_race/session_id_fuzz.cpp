// Feeds arbitrary text to the reading of the listener's info file: the JSON parse, the lookup
// of "session_id" and the description and position of a parse error. Reading must never throw;
// a parsed value must agree with a second parse; an error must name a place inside the text,
// on the line its newlines give, in the debugging form Error("...", line: L, column: C).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "harness/panic.hpp"
#include "json_error.hpp"
#include "session_id.hpp"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

std::size_t characters_in(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void check_error(std::string_view text, const race_check::JsonParseError& error) {
    require(!error.description.empty());
    const auto newlines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    require(error.line >= 1 && error.line <= newlines + 1);
    require(error.column >= 1 && error.column <= characters_in(text) + 1);
    require(error.debug_form() == "Error(" + harness::quoted_form(error.description) +
                                      ", line: " + std::to_string(error.line) +
                                      ", column: " + std::to_string(error.column) + ")");
}

// position_of on every offset: the line counts the newlines before it.
void check_positions(std::string_view text) {
    for (std::size_t offset = 0; offset <= text.size(); ++offset) {
        const race_check::TextPosition at = race_check::position_of(text, offset);
        const std::string_view before = text.substr(0, offset);
        require(at.line ==
                static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1);
        const std::size_t line_start =
            before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
        require(at.column >= 1 && at.column <= offset - line_start + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (size <= 256) check_positions(text);
    try {
        const auto parsed = race_check::parse_json(text);
        if (!parsed) {
            check_error(text, parsed.error());
            return 0;
        }
        const std::optional<std::string> id = race_check::session_id_member(*parsed);
        const nlohmann::json again = nlohmann::json::parse(parsed->dump());
        require(again == *parsed);
        require(race_check::session_id_member(again) == id);
        if (id) require(parsed->is_object() && (*parsed)["session_id"].get<std::string>() == *id);
    } catch (...) {
        require(false);  // an exception that escaped the reader
    }
    return 0;
}
