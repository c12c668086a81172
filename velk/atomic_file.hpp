#pragma once

// Whole-file reads and atomic writes. A writer puts the content under a temporary name and then
// renames it into place, so a reader sees either no file or the whole content, never a part.
// Temporary names start with kTemporaryPrefix; a failed write removes its temporary file.
//
//     if (!write_file_atomically(dir / "info.json", text)) { ... }
//     write_file_atomically(pending / id, body, agent_dir);   // temporary outside `pending`

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velk {

inline constexpr std::string_view kTemporaryPrefix = ".tmp-";

// Writes `content` to a fresh temporary file in `temporary_dir` (by default the target's own
// directory, which must be on the same file system as the target) and renames it to `target`,
// replacing any file there. Returns false when any step fails; nothing is left behind then.
bool write_file_atomically(const std::filesystem::path& target, std::string_view content,
                           const std::filesystem::path& temporary_dir = {});

// The whole content of the file at `path`, or std::nullopt when it cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace velk
