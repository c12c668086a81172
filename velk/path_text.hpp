#pragma once
// Paths from UTF-8 text and back, the same on every system: a path made from a std::string reads
// it in the system's narrow encoding, which on Windows is not UTF-8.
//
//   const fs::path home = path_from_utf8(env_value("HBX_HOME"));
//   err << "velk: cannot write " << utf8_text(file) << "\n";

#include <filesystem>
#include <string>
#include <string_view>

namespace velk {

inline std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace velk
