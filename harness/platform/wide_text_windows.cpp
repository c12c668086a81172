// UTF-8 and UTF-16 conversion with the system's converters, which refuse invalid input.

#include <windows.h>

#include <climits>

#include "platform/wide_text.hpp"

namespace harness::platform {

// Converts in two calls: the first has no buffer and just measures, the second fills a string of
// that size. MB_ERR_INVALID_CHARS makes the measuring call return 0 on ill-formed input, which
// becomes nullopt.
std::optional<std::wstring> to_wide(std::string_view text) {
    // The system converter fails on a zero length, so empty text is answered here with a present,
    // empty string.
    if (text.empty()) return std::wstring();
    // The converter takes its length as an int, so a larger size cannot be passed on.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const int length = static_cast<int>(text.size());
    const int needed =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (needed <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(),
                            needed) != needed)
        return std::nullopt;
    return wide;
}

std::wstring to_wide_lossy(std::string_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return std::wstring();
    const int length = static_cast<int>(text.size());
    // Flags of 0 make the converter substitute U+FFFD where to_wide would fail. Both calls pass
    // the same flags, so the measured size fits the result.
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (needed <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed);
    return wide;
}

std::optional<std::string> to_utf8(std::wstring_view text) {
    if (text.empty()) return std::string();
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const int length = static_cast<int>(text.size());
    // Counts bytes, not characters: the single unit U+20AC needs 3. CP_UTF8 requires the last two
    // arguments to be null.
    const int needed = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length,
                                           nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return std::nullopt;
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, narrow.data(),
                            needed, nullptr, nullptr) != needed)
        return std::nullopt;
    return narrow;
}

}  // namespace harness::platform
