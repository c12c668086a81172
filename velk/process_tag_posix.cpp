// Process tags from /proc: the start is field 22 of /proc/<id>/stat, in clock ticks since boot.

#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "process_tag.hpp"

namespace velk {

namespace {

struct ProcessStat {
    char state;
    std::string start;
};

// The state letter and the start time of the process, after the command name in parentheses
// (which may itself hold spaces and parentheses); absent when there is no such process.
std::optional<ProcessStat> process_stat(std::string_view id) {
    std::ifstream stat("/proc/" + std::string(id) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return std::nullopt;
    const auto name_end = text.rfind(')');
    if (name_end == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(name_end + 1));
    ProcessStat found{};
    fields >> found.state;
    std::string skipped;
    // Fields 4 to 21 lie between the state and the start time.
    for (int field = 4; field <= 21; ++field) fields >> skipped;
    fields >> found.start;
    if (!fields) return std::nullopt;
    return found;
}

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string own_process_tag() {
    const std::string id = std::to_string(getpid());
    const std::optional<ProcessStat> stat = process_stat(id);
    return stat ? id + "-" + stat->start : std::string();
}

bool process_tag_running(std::string_view tag) {
    const auto dash = tag.find('-');
    if (dash == std::string_view::npos) return true;
    const std::string_view id = tag.substr(0, dash);
    const std::string_view start = tag.substr(dash + 1);
    if (!all_digits(id) || !all_digits(start)) return true;
    const std::optional<ProcessStat> stat = process_stat(id);
    if (!stat) return false;
    return stat->start == start && stat->state != 'Z' && stat->state != 'X';
}

}  // namespace velk
