/*
 * Asks Windows for the machine's DNS host name and converts it to UTF-8, with "localhost" for any
 * failure.
 */
#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "platform/host_name.hpp"
#include "platform/wide_text.hpp"

namespace harness::platform {

std::string host_name() {
    std::array<wchar_t, 256> name{};
    DWORD size = static_cast<DWORD>(name.size());
    // Going in, size is the buffer's capacity; on success it becomes the length without the null.
    if (GetComputerNameExW(ComputerNameDnsHostname, name.data(), &size) == 0 || size == 0)
        return "localhost";
    const std::optional<std::string> text = to_utf8(std::wstring_view(name.data(), size));
    return text ? *text : "localhost";
}

}  // namespace harness::platform
