/*
 * Carries text to and from paths through char8_t strings, which std::filesystem reads as UTF-8
 * whatever the narrow encoding; separators are swapped bytewise.
 */
#include "platform/utf8_path.hpp"

#include <algorithm>

namespace harness::platform {

std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string with_native_separators(std::string_view path) {
    // The separator is a wchar_t on Windows; narrowing keeps its value, because a backslash is
    // ASCII.
    constexpr auto kNative = static_cast<char>(std::filesystem::path::preferred_separator);
    std::string text(path);
    std::replace(text.begin(), text.end(), '/', kNative);
    return text;
}

}  // namespace harness::platform
