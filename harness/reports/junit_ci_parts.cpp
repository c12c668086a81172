#include "reports/junit_ci_parts.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace harness {

namespace {

// Where each "::" of a name stands that is outside every <...> and (...): template arguments
// and parameter lists hold their own. Inside (...), "<" and ">" compare and open nothing.
std::vector<std::size_t> outer_separators(std::string_view name) {
    std::vector<std::size_t> separators;
    std::string open;  // the brackets that enclose the current place, innermost last
    for (std::size_t at = 0; at < name.size(); ++at) {
        const char c = name[at];
        const bool in_parentheses = !open.empty() && open.back() == '(';
        if (c == '(' || (c == '<' && !in_parentheses)) open.push_back(c);
        if (c == '>' && !open.empty() && open.back() == '<') open.pop_back();
        if (c == ')' && in_parentheses) open.pop_back();
        if (open.empty() && name.substr(at, 2) == "::") {
            separators.push_back(at);
            ++at;
        }
    }
    return separators;
}

// The path without its root ("/", "C:\\", "\\\\server\\"), "." and ".." parts and extension.
std::vector<std::string_view> module_parts(std::string_view source_path) {
    const std::size_t file_start = source_path.find_last_of("/\\") + 1;
    const std::size_t extension = source_path.rfind('.');
    if (extension != std::string_view::npos && extension > file_start)
        source_path = source_path.substr(0, extension);
    if (source_path.size() >= 2 && source_path[1] == ':') source_path.remove_prefix(2);
    std::vector<std::string_view> parts;
    while (!source_path.empty()) {
        const std::size_t end = std::min(source_path.find_first_of("/\\"), source_path.size());
        const std::string_view part = source_path.substr(0, end);
        if (!part.empty() && part != "." && part != "..") parts.push_back(part);
        source_path.remove_prefix(std::min(end + 1, source_path.size()));
    }
    return parts;
}

}  // namespace

std::string module_of(std::string_view source_path) {
    std::string module;
    for (const std::string_view part : module_parts(source_path))
        module += (module.empty() ? "" : ".") + std::string(part);
    return module;
}

JunitCaseName ci_case_name(const TestDescriptor& desc) {
    const std::string module = module_of(desc.source_path);
    if (module.empty()) return junit_case_name(desc);
    const std::string_view name = desc.name;
    switch (desc.test_kind) {
        case TestKind::unit: {
            std::string class_name = module;
            std::size_t at = 0;
            for (const std::size_t separator : outer_separators(name)) {
                class_name += "." + std::string(name.substr(at, separator - at));
                at = separator + 2;
            }
            return {class_name, std::string(name.substr(at))};
        }
        case TestKind::doctest:
            return {module, junit_case_name(desc).name};
        case TestKind::integration:
        case TestKind::unknown:
            break;
    }
    return {module, std::string(name)};
}

std::string_view first_line(std::string_view text) {
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

std::string iso_timestamp(std::uint64_t nanos_since_epoch) {
    using namespace std::chrono;
    // The cast drops the fraction of a second and does not round.
    const sys_seconds time{
        duration_cast<seconds>(nanoseconds(static_cast<nanoseconds::rep>(nanos_since_epoch)))};
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss clock(time - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

}  // namespace harness
