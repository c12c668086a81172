// The portable part of the files unit.

#include "platform/files.hpp"

#include <system_error>

#include "platform/retry.hpp"

namespace harness::platform {

// A moved-from TempDir has an empty path, so the directory is removed once, by its last owner.
TempDir::~TempDir() {
    if (!path_.empty()) static_cast<void>(remove_tree(path_));
}

Status remove_tree(const std::filesystem::path& path) {
    return retry_for(kRemovalPatience, kRemovalNap, [&]() -> Status {
        // With an error_code, remove_all reports an OS failure here instead of throwing, which
        // gives retry_for a Status to act on.
        std::error_code error;
        std::filesystem::remove_all(path, error);
        if (error) return Error::from_os_code(error.value());
        return {};
    });
}

Result<std::filesystem::path> absolute_path(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return Error::from_os_code(error.value());
    return absolute;
}

Status write_file(const std::filesystem::path& path, std::string_view content) {
    // The old content is gone once this succeeds, even if the write then fails.
    auto file = OutputFile::create_or_truncate(path);
    if (!file) return file.error();
    return file->write_all(content);
}

}  // namespace harness::platform
