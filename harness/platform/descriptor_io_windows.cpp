#include <windows.h>

#include "platform/descriptor_io.hpp"

namespace harness::platform {

Status write_all_to_descriptor(std::intptr_t descriptor, std::string_view text) {
    const HANDLE handle = reinterpret_cast<HANDLE>(descriptor);
    while (!text.empty()) {
        // One WriteFile takes at most a DWORD's worth; 1 GiB at a time stays well inside it.
        const DWORD chunk =
            text.size() > 0x4000'0000u ? 0x4000'0000u : static_cast<DWORD>(text.size());
        DWORD written = 0;
        if (!WriteFile(handle, text.data(), chunk, &written, nullptr))
            return Error::last_os_error();
        if (written == 0)
            return Error::with_message(ErrorKind::WriteZero, "failed to write whole buffer");
        text.remove_prefix(written);
    }
    return {};
}

}  // namespace harness::platform
