/*
 * Joins a prefix, a process id and a clock reading into one name; `unique_name` supplies the live
 * values, while `unique_name_from` takes them as arguments and so gives repeatable results.
 */
#include "unique_name.hpp"

#include "platform/environment.hpp"

namespace race_check {

std::string unique_name_from(std::string_view prefix, std::uint32_t process_id,
                             harness::platform::WallNanos wall_nanos) {
    std::string name(prefix);
    name += '_';
    name += std::to_string(process_id);
    name += '_';
    name += harness::platform::to_decimal(wall_nanos);
    return name;
}

std::string unique_name(std::string_view prefix) {
    return unique_name_from(prefix, harness::platform::process_id(),
                            harness::platform::wall_clock_ns());
}

}  // namespace race_check
