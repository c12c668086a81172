// Process identities from /proc/<id>/stat: its state (field 3) and its start time (field 22).

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "platform/process_identity.hpp"

namespace harness::platform {

namespace {

// The '?' default matches neither of the ended states that is_running() tests for.
struct StatFields {
    char state = '?';
    std::uint64_t start = 0;
};

// gone is proof that the process has ended; unknown means its record could not be read or parsed,
// which is_running() takes as still running.
enum class Lookup { found, gone, unknown };

// The fields after the command name, which sits in parentheses and may itself hold both.
std::optional<StatFields> parse_stat(std::string_view text) {
    // Searching from the back copes with a name that holds parentheses: for "7 (a) b) S 1" the
    // rest is " S 1".
    const auto name_end = text.rfind(')');
    if (name_end == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(name_end + 1);
    StatFields fields;
    // Counting starts at 3 because the id and the name, fields 1 and 2, lie before the cut.
    for (int field = 3; field <= 22; ++field) {
        while (rest.starts_with(' ')) rest.remove_prefix(1);
        // The last field has no space after it; find() then gives npos, which min() turns into the
        // remaining length.
        const auto end = std::min(rest.find(' '), rest.size());
        const std::string_view value = rest.substr(0, end);
        // The text ended before field 22, so there is no start time to report.
        if (value.empty()) return std::nullopt;
        if (field == 3) fields.state = value.front();
        if (field == 22 &&
            std::from_chars(value.data(), value.data() + value.size(), fields.start).ec !=
                std::errc())
            return std::nullopt;
        rest.remove_prefix(end);
    }
    return fields;
}

Lookup read_stat(std::uint64_t id, StatFields& fields) {
    const std::string path = "/proc/" + std::to_string(id) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ESRCH ? Lookup::gone : Lookup::unknown;
    char buffer[1024];
    ssize_t count = 0;
    do {
        count = ::read(fd, buffer, sizeof buffer);
    } while (count < 0 && errno == EINTR);
    // Saved first, because close() may overwrite errno.
    const int read_error = count < 0 ? errno : 0;
    ::close(fd);
    // The process can end between open() and read(), and the read then fails with ESRCH.
    if (count < 0) return read_error == ESRCH ? Lookup::gone : Lookup::unknown;
    const std::optional<StatFields> parsed =
        parse_stat(std::string_view(buffer, static_cast<std::size_t>(count)));
    if (!parsed) return Lookup::unknown;
    fields = *parsed;
    return Lookup::found;
}

}  // namespace

ProcessIdentity own_process_identity() {
    const auto id = static_cast<std::uint64_t>(getpid());
    StatFields fields;
    if (read_stat(id, fields) != Lookup::found) return {id, 0};
    return {id, fields.start};
}

bool is_running(const ProcessIdentity& process) {
    StatFields fields;
    switch (read_stat(process.id, fields)) {
        case Lookup::gone:
            return false;
        case Lookup::unknown:
            return true;
        case Lookup::found:
            break;
    }
    // Z is a zombie and X a dead process; a different start means the id has passed to a later
    // process.
    return fields.start == process.start && fields.state != 'Z' && fields.state != 'X';
}

}  // namespace harness::platform
