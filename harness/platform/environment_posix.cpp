// The process's environment on Linux.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/descriptor_io.hpp"
#include "platform/environment.hpp"
#include "platform/termination_request.hpp"
#include "platform/utf8.hpp"

namespace harness::platform {

namespace {

// Standard output as write_stdout sees it: a private copy once kept.
std::atomic<int> g_stdout_descriptor{STDOUT_FILENO};

// The file the report writes to (device and inode), known from its first write on. A test that
// closes descriptors and opens its own may get the report's number for its file.
std::atomic<bool> g_report_file_known{false};
std::atomic<dev_t> g_report_device{0};
std::atomic<ino_t> g_report_inode{0};

// Whether `descriptor` is still the report's file. Signal-safe. A descriptor that was never good
// is left to the write to fail on, as before.
bool still_the_report_file(int descriptor) {
    // The `fstat` call asks about the number itself, so it notices reuse: if a test closes
    // descriptor 1 and its own `open` is given 1 again, device or inode differ from the recorded
    // pair.
    struct stat now {};
    const bool open = fstat(descriptor, &now) == 0;
    if (!g_report_file_known.load()) {
        // Nothing is recorded here, so a later call that finds the descriptor open can still
        // record the file.
        if (!open) return true;
        g_report_device.store(now.st_dev);
        g_report_inode.store(now.st_ino);
        // Set last, so that a thread or signal handler that sees the flag also sees the device and
        // inode stored before it.
        g_report_file_known.store(true);
        return true;
    }
    return open && now.st_dev == g_report_device.load() && now.st_ino == g_report_inode.load();
}

// Reads until `read` returns 0 rather than asking for the size first, since files under /proc
// report a size of 0.
Result<std::string> whole_file(const char* path) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error::last_os_error();
    std::string content;
    char buffer[4096];
    while (true) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            // Taken before `close`, which may overwrite errno.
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
    // Each argument ends with a NUL, so empty ones survive: the five bytes "a\0\0b\0" give "a", ""
    // and "b", with `start` going 0, 2, 3, 5.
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
    // `getenv` takes a C string, so a name with a NUL inside would be cut there and find a
    // different variable.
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
    // `sysconf` returns -1 on failure, which becomes 0 here instead of a huge unsigned count.
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

bool stdout_is_terminal() {
    return isatty(STDOUT_FILENO) == 1;
}

void write_standard_streams_as_bytes() {}

Status write_stdout(std::string_view text) {
    // Loaded once, so that the check and the write use the same descriptor.
    const int descriptor = g_stdout_descriptor.load();
    if (!still_the_report_file(descriptor))
        return Error::with_message(ErrorKind::Other, std::string(kReportOutputTaken));
    return write_all_to_descriptor(descriptor, text);
}

Status write_shared_stdout(std::string_view text) {
    return write_all_to_descriptor(STDOUT_FILENO, text);
}

int report_output_descriptor() {
    return g_stdout_descriptor.load();
}

Status keep_stdout_private() {
    // Text still buffered in stdio goes to the old standard output; flushed after the `dup2` it
    // would land in standard error.
    std::fflush(stdout);
    // The lowest free number from 3 up, so the copy never fills a closed standard stream's place,
    // and close-on-exec keeps it from programs started later.
    const int copy = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (copy < 0) return Error::last_os_error();
    if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        Error error = Error::last_os_error();
        close(copy);
        return error;
    }
    // Stored only once both steps succeeded. The copy has the same device and inode, so a report
    // file recorded earlier still matches.
    g_stdout_descriptor.store(copy);
    return {};
}

void write_signal_safe(StandardStream stream, const char* data, std::size_t size) {
    const int descriptor =
        stream == StandardStream::output ? g_stdout_descriptor.load() : STDERR_FILENO;
    if (stream == StandardStream::output && !still_the_report_file(descriptor)) return;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = write(descriptor, data + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        // Unlike `write_all_to_descriptor`, this gives up when a non-blocking descriptor is full.
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

Status write_stderr(std::string_view text) {
    return write_all_to_descriptor(STDERR_FILENO, text);
}

void call_at_exit(void (*handler)()) {
    // `exit` runs only the `atexit` list and `quick_exit` only the other, so the handler goes on
    // both; `_exit`, as in `exit_now`, runs neither.
    std::atexit(handler);
    std::at_quick_exit(handler);
}

void exit_now(int status) {
    hold_exit_while_terminating();
    _exit(status);
}

}  // namespace harness::platform
