// The process's environment on Linux.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "platform/broken_pipe_signal_posix.hpp"
#include "platform/environment.hpp"

namespace harness::platform {

namespace {

// The length of the sequence that `byte` begins and the range its second byte must lie in;
// length 0 for a byte that begins none. The ranges exclude overlong forms, surrogates and
// everything above U+10FFFF.
struct SequenceStart {
    std::size_t length;
    unsigned char low;
    unsigned char high;
};

SequenceStart sequence_start(unsigned char byte) {
    if (byte < 0x80) return {1, 0, 0};
    if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const SequenceStart start = sequence_start(static_cast<unsigned char>(bytes[i]));
        if (start.length == 0 || bytes.size() - i < start.length) return false;
        for (std::size_t k = 1; k < start.length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            const unsigned char low = k == 1 ? start.low : 0x80;
            const unsigned char high = k == 1 ? start.high : 0xBF;
            if (next < low || next > high) return false;
        }
        i += start.length;
    }
    return true;
}

std::string whole_file(const char* path) {
    std::string content;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return content;
    char buffer[4096];
    while (true) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        content.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return content;
}

Status write_all_to(int fd, std::string_view text) {
    ignore_broken_pipe_signal();
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return Error::last_os_error();
        }
        if (written == 0)
            return Error::with_message(ErrorKind::WriteZero, "failed to write whole buffer");
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

}  // namespace

std::vector<std::string> argument_vector() {
    const std::string content = whole_file("/proc/self/cmdline");
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\0', start);
        if (end == std::string::npos) end = content.size();
        arguments.emplace_back(content, start, end - start);
        start = end + 1;
    }
    return arguments;
}

std::optional<std::string> env_var(std::string_view name) {
    if (name.empty() || name.find('=') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return std::nullopt;
    const char* value = getenv(std::string(name).c_str());
    if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
}

std::uint32_t process_id() {
    return static_cast<std::uint32_t>(getpid());
}

std::size_t logical_processors() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

bool stdout_is_terminal() {
    return isatty(STDOUT_FILENO) == 1;
}

Status write_stdout(std::string_view text) {
    return write_all_to(STDOUT_FILENO, text);
}

Status write_stderr(std::string_view text) {
    return write_all_to(STDERR_FILENO, text);
}

void exit_now(int status) {
    _exit(status);
}

}  // namespace harness::platform
