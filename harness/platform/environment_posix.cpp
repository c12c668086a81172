// The process's environment on Linux.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "platform/descriptor_io.hpp"
#include "platform/environment.hpp"
#include "platform/utf8.hpp"

namespace harness::platform {

namespace {

Result<std::string> whole_file(const char* path) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error::last_os_error();
    std::string content;
    char buffer[4096];
    while (true) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            Error error = Error::last_os_error();
            ::close(fd);
            return error;
        }
        if (count == 0) break;
        content.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return content;
}

}  // namespace

Result<std::vector<std::string>> argument_vector() {
    Result<std::string> content = whole_file("/proc/self/cmdline");
    if (!content) return content.error();
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < content->size()) {
        std::size_t end = content->find('\0', start);
        if (end == std::string::npos) end = content->size();
        arguments.emplace_back(*content, start, end - start);
        start = end + 1;
    }
    return arguments;
}

Result<std::vector<std::string>> argument_vector(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 0; argv != nullptr && i < argc && argv[i] != nullptr; ++i)
        arguments.emplace_back(argv[i]);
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

void write_standard_streams_as_bytes() {}

Status write_stdout(std::string_view text) {
    return write_all_to_descriptor(STDOUT_FILENO, text);
}

Status write_stderr(std::string_view text) {
    return write_all_to_descriptor(STDERR_FILENO, text);
}

void exit_now(int status) {
    _exit(status);
}

}  // namespace harness::platform
