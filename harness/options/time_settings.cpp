/*
 * Turns the text of up to three environment variables into thresholds. read_time_options starts
 * from the defaults and has read_kind overwrite those of each variable that is set;
 * parse_time_thresholds splits the text and read_millis reads each half. An error is passed up
 * unchanged and ends the reading at once.
 */
#include "options/time_settings.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/setting_names.hpp"
#include "options/number_text.hpp"

namespace harness {
namespace {

Result<std::chrono::milliseconds, std::string> read_millis(std::string_view variable,
                                                           std::string_view part) {
    auto number = read_unsigned(part, std::numeric_limits<std::uint64_t>::max());
    if (!number)
        return Failure{"Duration value in variable " + std::string(variable) +
                       " is expected to be a number, but got " + std::string(part)};
    // The count of std::chrono::milliseconds is signed; a larger count, some 292 million
    // years, means the same as its largest value.
    using Rep = std::chrono::milliseconds::rep;
    constexpr auto kMaxRep = static_cast<std::uint64_t>(std::numeric_limits<Rep>::max());
    // Clamping happens after parsing, so 18446744073709551615 is accepted and becomes the largest
    // count, while one more is refused by read_unsigned.
    return std::chrono::milliseconds(static_cast<Rep>(std::min(*number, kMaxRep)));
}

// Writes to `thresholds` only after the whole value has parsed, so an unset variable leaves the
// defaults alone. A variable set to empty text is not unset: it fails for want of a comma.
Result<void, std::string> read_kind(const EnvLookup& env, std::string_view variable,
                                    TimeThresholds& thresholds) {
    const std::optional<std::string> value = env(variable);
    if (!value) return {};
    auto parsed = parse_time_thresholds(variable, *value);
    if (!parsed) return Failure{parsed.error()};
    thresholds = *parsed;
    return {};
}

}  // namespace

Result<TimeThresholds, std::string> parse_time_thresholds(std::string_view variable,
                                                          std::string_view value) {
    // Only the first comma splits. Any further one stays in the second half and makes it fail as a
    // number: "500,2000,3000" is refused for "2000,3000".
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos)
        return Failure{"Duration variable " + std::string(variable) +
                       " expected to have 2 numbers separated by comma, but got " +
                       std::string(value)};
    auto warn = read_millis(variable, value.substr(0, comma));
    if (!warn) return Failure{warn.error()};
    auto critical = read_millis(variable, value.substr(comma + 1));
    if (!critical) return Failure{critical.error()};
    // Keeps warn <= critical for every value accepted here; equal times are allowed.
    if (*critical < *warn)
        return Failure{
            std::string("Test execution warn time should be less or equal to the critical time")};
    return TimeThresholds{*warn, *critical};
}

Result<TimeOptions, std::string> read_time_options(const EnvLookup& env, bool excess_is_error) {
    TimeOptions options;
    // The pairs hold pointers because an initializer list holds copies: with the thresholds
    // themselves in it, the loop would fill the copies and leave `options` at its defaults. The
    // order decides which malformed variable is reported.
    for (auto [variable, thresholds] : {std::pair{kUnitTimeVariable, &options.unit},
                                        std::pair{kIntegrationTimeVariable, &options.integration},
                                        std::pair{kDoctestTimeVariable, &options.doctest}}) {
        if (auto read = read_kind(env, variable, *thresholds); !read) return Failure{read.error()};
    }
    options.excess_is_error = excess_is_error;
    return options;
}

}  // namespace harness
