/*
 * Reads the sharding variables and the XML output path from the environment into RunOptions. The
 * shard comes first, and an error there returns before the XML variable is looked at. Lookups go
 * through one helper, so that empty text counts as unset for all of these variables.
 */
#include "options/ci_settings.hpp"

#include <limits>

#include "core/setting_names.hpp"
#include "options/number_text.hpp"

namespace harness {
namespace {

// A variable that is set to the empty text counts as not set, as CI runners leave them.
std::optional<std::string> setting(const EnvLookup& env, std::string_view name) {
    std::optional<std::string> value = env(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

// Checks both numbers before writing to options, so a refused pair leaves the shard unset. With
// neither variable set it returns early, and the status file variable is then not consulted.
std::optional<std::string> read_shard(const EnvLookup& env, RunOptions& options) {
    const std::optional<std::string> total_text = setting(env, kTotalShardsVariable);
    const std::optional<std::string> index_text = setting(env, kShardIndexVariable);
    if (!total_text && !index_text) return std::nullopt;
    // Just one of the two is set here; the message names the missing one first.
    if (!total_text || !index_text)
        return std::string(total_text ? kShardIndexVariable : kTotalShardsVariable) +
               " must be set when " +
               std::string(total_text ? kTotalShardsVariable : kShardIndexVariable) + " is";
    constexpr auto kMax = std::numeric_limits<std::size_t>::max();
    auto total = read_unsigned(*total_text, kMax);
    if (!total || *total == 0)
        return std::string(kTotalShardsVariable) + " must be a number > 0 (was `" + *total_text +
               "`)";
    auto index = read_unsigned(*index_text, kMax);
    if (!index)
        return std::string(kShardIndexVariable) + " must be a number (was `" + *index_text + "`)";
    // The index counts from 0: a total of 3 admits 0, 1 and 2.
    if (*index >= *total)
        return std::string(kShardIndexVariable) + " must be less than " +
               std::string(kTotalShardsVariable) + " (was " + *index_text + " of " + *total_text +
               ")";
    options.shard = ShardChoice{std::size_t{*total}, std::size_t{*index}};
    if (std::optional<std::string> status = setting(env, kShardStatusFileVariable))
        options.shard_status_file = std::filesystem::path(*status);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> read_ci_settings(const EnvLookup& env, RunOptions& options) {
    if (std::optional<std::string> error = read_shard(env, options)) return error;
    if (std::optional<std::string> xml = setting(env, kXmlOutputFileVariable))
        options.xml_output_file = std::filesystem::path(*xml);
    return std::nullopt;
}

}  // namespace harness
