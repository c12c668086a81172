/*
 * Derives the texts of a JUnit case and suite from a test descriptor, a message and a clock count.
 * The class name starts from the source path, and ci_case_name() falls back to junit_case_name()
 * when there is no path. The functions keep no state.
 */
#include "reports/junit_ci_parts.hpp"

#include <chrono>
#include <cstdio>

namespace harness {

std::string module_of(std::string_view source_path) {
    // Without a separator find_last_of() gives npos, and npos + 1 wraps to 0, the start of the
    // path.
    const std::size_t file_start = source_path.find_last_of("/\\") + 1;
    const std::size_t extension = source_path.rfind('.');
    // The dot has to lie inside the file name: in "src.v2/store" it is at 3, before the name at 7,
    // and stays. A dot that begins the name is kept too.
    if (extension != std::string_view::npos && extension > file_start)
        source_path = source_path.substr(0, extension);
    std::string module;
    for (const char c : source_path) module += c == '/' || c == '\\' ? '.' : c;
    return module;
}

JunitCaseName ci_case_name(const TestDescriptor& desc) {
    const std::string module = module_of(desc.source_path);
    if (module.empty()) return junit_case_name(desc);
    const std::string_view name = desc.name;
    switch (desc.test_kind) {
        case TestKind::unit: {
            const std::size_t last_separator = name.rfind("::");
            if (last_separator == std::string_view::npos) return {module, std::string(name)};
            std::string class_name = module;
            for (std::size_t at = 0; at < last_separator;) {
                // For "db::Store::keeps" the last separator is at 9: the steps from 0 to 2 and
                // from 4 to 9 add ".db" and ".Store", and at = 11 ends the loop.
                const std::size_t next = std::min(name.find("::", at), last_separator);
                class_name += "." + std::string(name.substr(at, next - at));
                at = next + 2;
            }
            return {class_name, std::string(name.substr(last_separator + 2))};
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
