#pragma once
// Paths made from UTF-8 text and written back as UTF-8, the same on every system. Portable.
//
// A path built straight from a std::string takes the bytes in the system's narrow encoding,
// which on Windows is not UTF-8: "é" would become two characters. Every path that comes from
// the command line, a variable or a build constant goes through path_from_utf8, and every path
// shown or handed to a child as text through utf8_text.
//
//   std::filesystem::path log = platform::path_from_utf8(argument);
//   env.push_back({"HOME", platform::utf8_text(home)});
//
// with_native_separators writes a path that came as text, such as a source file as the compiler
// names it, with the system's own separator: "tests/a.cpp" reads "tests\\a.cpp" on Windows.

#include <filesystem>
#include <string>
#include <string_view>

namespace harness::platform {

std::filesystem::path path_from_utf8(std::string_view text);
std::string utf8_text(const std::filesystem::path& path);
std::string with_native_separators(std::string_view path);

}  // namespace harness::platform
