// Files and directories on POSIX.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/descriptor_io.hpp"
#include "platform/files.hpp"
#include "platform/report_descriptor_posix.hpp"
#include "platform/utf8.hpp"

namespace harness::platform {

namespace {

// Takes the code's value as an errno number, which is what std::filesystem reports on POSIX.
Error error_of(const std::error_code& code) {
    return Error::from_os_code(code.value());
}

std::filesystem::path temporary_root() {
    const char* configured = getenv("TMPDIR");
    // An empty TMPDIR counts as unset: joined with a name it would give a relative path, so the
    // directory would land in the current one.
    if (configured != nullptr && *configured != '\0') return configured;
    return "/tmp";
}

}  // namespace

Result<TempDir> TempDir::create(std::string_view prefix) {
    // mkdtemp overwrites the six X's in place, hence a mutable string that holds the final name
    // afterwards: with TMPDIR=/var/tmp, prefix "run" gives /var/tmp/run-XXXXXX.
    std::string pattern = (temporary_root() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return Error::last_os_error();
    return TempDir(std::filesystem::path(pattern));
}

// The exchange leaves the source's path empty, which a plain move does not promise, so two objects
// never name one directory.
TempDir::TempDir(TempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}

Status create_dir_all(const std::filesystem::path& path) {
    std::error_code code;
    std::filesystem::create_directories(path, code);
    if (code) return error_of(code);
    return {};
}

Result<std::string> read_text_file(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error::last_os_error();
    std::string content;
    // On the heap: a test thread's stack may be small.
    std::vector<char> buffer(64 * 1024);
    // A read may return less than asked, so only a count of 0 ends the file: 150000 bytes can come
    // as 65536, 65536 and 18928, then 0.
    while (true) {
        ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            // Built before the close, which may change errno.
            Error error = Error::last_os_error();
            ::close(fd);
            return error;
        }
        if (count == 0) break;
        content.append(buffer.data(), static_cast<std::size_t>(count));
    }
    ::close(fd);
    // Checked on the whole content, since a multi-byte character can straddle two reads.
    if (!is_valid_utf8(content))
        return Error::with_message(ErrorKind::InvalidData, "stream did not contain valid UTF-8");
    return content;
}

namespace {

// The descriptor that /dev/stdout, /dev/stderr or /dev/fd/N names, one the process already has;
// none for any other path. Opening such a path again would give a file of its own offset, and
// truncate it, over what the report already wrote there.
std::optional<int> descriptor_named(const std::filesystem::path& path) {
    const std::string& text = path.native();
    if (text == "/dev/stdout") return report_output_descriptor();
    if (text == "/dev/stderr") return STDERR_FILENO;
    constexpr std::string_view kPrefix = "/dev/fd/";
    // At least one digit and at most nine: 999999999 still fits an int, so the sum below cannot
    // overflow.
    if (!text.starts_with(kPrefix) || text.size() == kPrefix.size() ||
        text.size() > kPrefix.size() + 9)
        return std::nullopt;
    int descriptor = 0;
    for (const char digit : std::string_view(text).substr(kPrefix.size())) {
        if (digit < '0' || digit > '9') return std::nullopt;
        descriptor = descriptor * 10 + (digit - '0');
    }
    // /dev/fd/1 must mean the same as /dev/stdout.
    if (descriptor == STDOUT_FILENO) return report_output_descriptor();
    return descriptor;
}

}  // namespace

Status check_output_path(const std::filesystem::path& path) {
    // Comes before the stat, which would report a standard output piped to another program as a
    // FIFO.
    if (descriptor_named(path)) return {};
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};  // the open that follows tells why
    if (!S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode)) return {};
    return Error::with_message(ErrorKind::InvalidInput,
                               "a FIFO or a socket: writing to it can wait for a reader");
}

Result<OutputFile> OutputFile::create_or_truncate(const std::filesystem::path& path) {
    if (const std::optional<int> named = descriptor_named(path)) {
        // The copy shares the original's offset, and closing it leaves the original open. Its
        // number is 3 or higher, so it never takes the place of a closed standard stream.
        const int copy = fcntl(*named, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (copy < 0) return Error::last_os_error();
        return OutputFile(copy);
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return Error::last_os_error();
    // Writes wait again, as on any file.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return OutputFile(fd);
}

OutputFile::OutputFile(OutputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0) ::close(static_cast<int>(fd_));
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(static_cast<int>(fd_));
}

Status OutputFile::write_all(std::string_view text) {
    // A moved-from file holds -1 and ends here.
    if (fd_ < 0) return Error::from_os_code(EBADF);
    return write_all_to_descriptor(fd_, text);
}

void OutputFile::write_signal_safe(std::string_view text) const {
    while (fd_ >= 0 && !text.empty()) {
        const ssize_t written = ::write(static_cast<int>(fd_), text.data(), text.size());
        // An interrupted write took nothing, so the same text is tried again.
        if (written < 0 && errno == EINTR) continue;
        // Stopping at 0 as well keeps the loop from spinning without progress.
        if (written <= 0) return;
        // After a short write only the rest is sent: 4 bytes taken of 10 leave 6.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace harness::platform
