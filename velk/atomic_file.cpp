/*
 * Writes fill a randomly named temporary file and rename it over the target, while reads take a
 * regular file in one binary pass. Both report failure only through the return value, without its
 * cause.
 */
#include "atomic_file.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

#include "unique_id.hpp"

namespace velk {

namespace fs = std::filesystem;

bool write_file_atomically(const fs::path& target, std::string_view content,
                           const fs::path& temporary_dir) {
    // A bare target such as "info.json" has an empty parent path, so the temporary file then lands
    // in the current directory.
    const fs::path dir = temporary_dir.empty() ? target.parent_path() : temporary_dir;
    const fs::path temporary = dir / (std::string(kTemporaryPrefix) + random_hex(8));
    bool written = false;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (file) {
            file.write(content.data(), static_cast<std::streamsize>(content.size()));
            file.close();
            // Checked after close, because buffered bytes may reach the file only then and fail
            // there.
            written = !file.fail();
        }
    }
    std::error_code error;
    if (written) {
        fs::rename(temporary, target, error);
        if (!error) return true;
    }
    // Also reached when the open failed; the error set for a missing file is not looked at.
    fs::remove(temporary, error);
    return false;
}

std::optional<std::string> read_whole_file(const fs::path& path) {
    // A directory opens as a stream under some standard libraries and reads as empty.
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    try {
        std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (file.bad()) return std::nullopt;
        return content;
    } catch (const std::ios_base::failure&) {
        // A read error inside the stream buffer, which libstdc++ throws.
        return std::nullopt;
    }
}

}  // namespace velk
