// The variables' UTF-16 text as UTF-8: the C runtime's getenv would give it in the ANSI code
// page, which cannot spell every path.

#include <windows.h>

#include "environment.hpp"

namespace velk {

std::string env_value(std::string_view name) {
    const std::wstring wide_name(name.begin(), name.end());  // the names read are ASCII
    std::wstring value(256, L'\0');
    DWORD length = 0;
    while (true) {
        length = GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                         static_cast<DWORD>(value.size()));
        if (length < value.size()) break;
        value.resize(length);
    }
    if (length == 0) return {};
    const int count = static_cast<int>(length);
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, value.data(), count, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, value.data(), count, text.data(), bytes, nullptr, nullptr);
    return text;
}

}  // namespace velk
