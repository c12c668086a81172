// Files and directories on Windows.

#include <windows.h>

#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/descriptor_io.hpp"
#include "platform/files.hpp"
#include "platform/utf8.hpp"
#include "platform/utf8_path.hpp"

namespace harness::platform {

namespace {

// Bounds the search for a free name. Six characters out of 62 give about 57 billion names, so a
// second try is already rare.
constexpr int kNameAttempts = 100;

// Six letters or digits, as a POSIX temporary name has.
std::wstring random_suffix() {
    static constexpr wchar_t kAlphabet[] =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread, seeded on first use, so threads that make names at the same time
    // need no lock.
    thread_local std::mt19937 generator{std::random_device{}()};
    // Both bounds are inclusive and std::size counts the terminating null: 63 elements give a
    // highest index of 61, the '9'.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kAlphabet) - 2);
    std::wstring suffix;
    for (int i = 0; i < 6; ++i) suffix += kAlphabet[pick(generator)];
    return suffix;
}

Result<std::filesystem::path> temporary_root() {
    wchar_t buffer[MAX_PATH + 2];
    const DWORD length = GetTempPathW(static_cast<DWORD>(std::size(buffer)), buffer);
    // On success the length leaves out the terminating null; a value above the buffer's size is
    // the size needed, and the buffer then holds no usable path.
    if (length == 0 || length > std::size(buffer)) return Error::last_os_error();
    return std::filesystem::path(std::wstring(buffer, length));
}

// Others may read, replace or remove the file while it is open, as on POSIX.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

// The user's temporary directory is private to the user already; the new directory inherits
// its access rules.
Result<TempDir> TempDir::create(std::string_view prefix) {
    auto root = temporary_root();
    if (!root) return root.error();
    const std::wstring base = path_from_utf8(prefix).wstring();
    for (int attempt = 0;; ++attempt) {
        std::filesystem::path candidate = *root / (base + L"-" + random_suffix());
        if (CreateDirectoryW(candidate.c_str(), nullptr)) return TempDir(std::move(candidate));
        // Another name helps only when this one is taken. Any other error ends the search at once,
        // and so does the hundredth attempt, where attempt is 99.
        if (GetLastError() != ERROR_ALREADY_EXISTS || attempt + 1 == kNameAttempts)
            return Error::last_os_error();
    }
}

// The source is left with an empty path, so its destructor removes nothing.
TempDir::TempDir(TempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}

Status create_dir_all(const std::filesystem::path& path) {
    if (path.empty()) return Error::from_os_code(ERROR_PATH_NOT_FOUND);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // An existing directory is success, but a file of that name is an error, since no
        // directory can be made there.
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {};
        return Error::from_os_code(ERROR_ALREADY_EXISTS);
    }
    const std::filesystem::path parent = path.parent_path();
    // Missing parents are made first, from the top down. For C:/a/b/c with only C:/a present, the
    // calls go down to C:/a, which returns at once, then b and c are created. The recursion stops
    // at a root, which cannot be created, and at the empty parent of a plain relative name.
    if (!parent.empty() && parent != path && parent != path.root_path()) {
        if (Status made = create_dir_all(parent); !made) return made;
    }
    if (CreateDirectoryW(path.c_str(), nullptr)) return {};
    // Another process may have made it meanwhile.
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS &&
        (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return Error::from_os_code(static_cast<int>(code));
}

Result<std::string> read_text_file(const std::filesystem::path& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Error::last_os_error();
    std::string content;
    // On the heap: a test thread's stack may be small.
    std::vector<char> buffer(64 * 1024);
    while (true) {
        DWORD count = 0;
        if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr)) {
            // Taken before CloseHandle, which may change the last error.
            Error error = Error::last_os_error();
            CloseHandle(file);
            return error;
        }
        // A successful read of 0 bytes means the end of the file.
        if (count == 0) break;
        content.append(buffer.data(), count);
    }
    CloseHandle(file);
    // Checked after the last read, since a character may be split between two buffers.
    if (!is_valid_utf8(content))
        return Error::with_message(ErrorKind::InvalidData, "stream did not contain valid UTF-8");
    return content;
}

// Windows has no FIFOs or devices among the paths a user names for an output file.
Status check_output_path(const std::filesystem::path&) {
    return {};
}

Result<OutputFile> OutputFile::create_or_truncate(const std::filesystem::path& path) {
    if (path.empty()) return Error::from_os_code(ERROR_PATH_NOT_FOUND);
    // CREATE_ALWAYS makes a missing file and empties an existing one.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Error::last_os_error();
    return OutputFile(reinterpret_cast<std::intptr_t>(file));
}

// -1 is INVALID_HANDLE_VALUE as an integer and marks an object that owns no file.
OutputFile::OutputFile(OutputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        // The handle held so far is closed before it is replaced; the self-move test above keeps
        // an object from closing its own file.
        if (fd_ != -1) CloseHandle(reinterpret_cast<HANDLE>(fd_));
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

OutputFile::~OutputFile() {
    if (fd_ != -1) CloseHandle(reinterpret_cast<HANDLE>(fd_));
}

Status OutputFile::write_all(std::string_view text) {
    // A moved-from object fails here, before its -1 can be used as a handle.
    if (fd_ == -1) return Error::from_os_code(ERROR_INVALID_HANDLE);
    return write_all_to_descriptor(fd_, text);
}

void OutputFile::write_signal_safe(std::string_view text) const {
    while (fd_ != -1 && !text.empty()) {
        DWORD written = 0;
        // WriteFile takes a 32-bit length, so longer text goes out in pieces of at most 1 GiB: 3
        // GiB takes at least three calls. A bare cast would turn 4 GiB into 0.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
        if (!WriteFile(reinterpret_cast<HANDLE>(fd_), text.data(), chunk, &written, nullptr) ||
            written == 0)
            return;
        // Advances by what was really written, so a partial write goes on from where it stopped.
        text.remove_prefix(written);
    }
}

}  // namespace harness::platform
