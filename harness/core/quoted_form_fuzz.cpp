// Feeds arbitrary bytes to the quoted form of failure messages and checks its shape: one
// double quote at each end and none unescaped between them, no raw control character, valid
// UTF-8, and escapes that read back to exactly the lossily decoded input.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "harness/panic.hpp"
#include "platform/utf8.hpp"
#include "platform/utf8_reference_for_tests.hpp"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// The text between the quotes with every escape undone; absent for an unknown escape.
std::optional<std::string> unescaped(std::string_view inner) {
    std::string text;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] != '\\') {
            text += inner[i];
            continue;
        }
        if (++i == inner.size()) return std::nullopt;
        switch (inner[i]) {
            case '\\':
                text += '\\';
                break;
            case '"':
                text += '"';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case 'n':
                text += '\n';
                break;
            case '0':
                text += '\0';
                break;
            case 'u': {
                const std::size_t close = inner.find('}', i);
                if (i + 1 >= inner.size() || inner[i + 1] != '{' || close == std::string_view::npos)
                    return std::nullopt;
                const std::string_view hex = inner.substr(i + 2, close - i - 2);
                if (hex.empty() || hex.size() > 6 || (hex.size() > 1 && hex.front() == '0') ||
                    hex.find_first_not_of("0123456789abcdef") != std::string_view::npos)
                    return std::nullopt;
                const auto code_point =
                    static_cast<std::uint32_t>(std::stoul(std::string(hex), nullptr, 16));
                if (code_point > 0x10FFFF) return std::nullopt;
                text += harness::test_support::encode(code_point);
                i = close;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return text;
}

// No C0 or C1 control character and no DEL among the code points of valid UTF-8 `text`.
bool has_no_control_character(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::optional<harness::test_support::Decoded> next =
            harness::test_support::decode_at(text, at);
        if (!next) return false;
        const std::uint32_t c = next->code_point;
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
        at += next->length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string quoted = harness::quoted_form(input);
    require(quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"');
    const std::string_view inner = std::string_view(quoted).substr(1, quoted.size() - 2);
    require(has_no_control_character(quoted));  // also fails on invalid UTF-8
    const std::optional<std::string> text = unescaped(inner);
    require(text.has_value());
    require(*text == harness::platform::lossy_utf8(input));
    // Every double quote inside is escaped, so the quoted form ends where it seems to.
    for (std::size_t i = inner.find('"'); i != std::string_view::npos; i = inner.find('"', i + 1)) {
        std::size_t backslashes = 0;
        while (backslashes < i && inner[i - 1 - backslashes] == '\\') ++backslashes;
        require(backslashes % 2 == 1);
    }
    return 0;
}
