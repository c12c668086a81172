// The portable part of the files unit.

#include "platform/files.hpp"

namespace harness::platform {

Status write_file(const std::filesystem::path& path, std::string_view content) {
    auto file = OutputFile::create_or_truncate(path);
    if (!file) return file.error();
    return file->write_all(content);
}

}  // namespace harness::platform
