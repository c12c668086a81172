// The calling thread's return addresses from the system's stack walker, and where the
// executable's file and its linked image base are.

#include <windows.h>

#include <cstring>
#include <optional>

#include "platform/return_addresses.hpp"

namespace harness::platform {

namespace {

// The image base that the executable's own headers name, read from the file: the loaded copy
// of the headers may already carry the address it was moved to.
std::optional<std::uintptr_t> linked_image_base() {
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    if (length == 0 || length >= std::size(path)) return std::nullopt;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    char headers[4096];
    DWORD count = 0;
    const bool read = ReadFile(file, headers, sizeof headers, &count, nullptr);
    CloseHandle(file);
    if (!read || count < sizeof(IMAGE_DOS_HEADER)) return std::nullopt;
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, headers, sizeof dos);
    if (dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0 ||
        static_cast<std::size_t>(dos.e_lfanew) + sizeof(IMAGE_NT_HEADERS64) > count)
        return std::nullopt;
    IMAGE_NT_HEADERS64 nt;
    std::memcpy(&nt, headers + dos.e_lfanew, sizeof nt);
    if (nt.Signature != IMAGE_NT_SIGNATURE ||
        nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
        return std::nullopt;
    return static_cast<std::uintptr_t>(nt.OptionalHeader.ImageBase);
}

}  // namespace

std::vector<std::uintptr_t> return_addresses() {
    constexpr DWORD kMostFrames = 62;  // the most one call may ask for on older systems
    void* frames[kMostFrames];
    const USHORT count = RtlCaptureStackBackTrace(0, kMostFrames, frames, nullptr);
    std::vector<std::uintptr_t> addresses;
    // A null address is where the walk has left the thread's own frames.
    for (USHORT i = 0; i < count && frames[i] != nullptr; ++i)
        addresses.push_back(reinterpret_cast<std::uintptr_t>(frames[i]));
    return addresses;
}

std::string executable_path_for_c_runtime() {
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, path, static_cast<DWORD>(std::size(path)));
    if (length == 0 || length >= std::size(path)) return {};
    const std::string narrow(path, length);
    // A character the code page cannot spell comes back as '?', which no file name holds.
    if (narrow.find('?') != std::string::npos) return {};
    return narrow;
}

std::intptr_t executable_load_offset() {
    const std::optional<std::uintptr_t> linked = linked_image_base();
    if (!linked) return 0;
    const auto loaded = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
    return static_cast<std::intptr_t>(loaded - *linked);
}

}  // namespace harness::platform
