#pragma once
// UTF-8 and UTF-16 conversion for the Windows implementation files, whose system interfaces
// take and give UTF-16 text (wchar_t is 16 bits there). Implemented by wide_text_windows.cpp
// only; no portable code uses it.
//
//   std::optional<std::wstring> wide = platform::to_wide(path_utf8);
//   if (!wide) return invalid_text_error();

#include <optional>
#include <string>
#include <string_view>

namespace harness::platform {

// Absent when `text` is not valid UTF-8.
std::optional<std::wstring> to_wide(std::string_view text);
// Each ill-formed sequence of `text` becomes U+FFFD.
std::wstring to_wide_lossy(std::string_view text);
// Absent when `text` is not valid UTF-16 (an unpaired surrogate).
std::optional<std::string> to_utf8(std::wstring_view text);

}  // namespace harness::platform
