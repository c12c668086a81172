#include "home_owner.hpp"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace race_check {

namespace platform = harness::platform;

namespace {

constexpr std::string_view kHomePrefix = "stream_hook_race-";

// The decimal number that starts `text`, up to the next "-", which is taken too.
std::optional<std::uint64_t> take_number(std::string_view& text) {
    const auto dash = text.find('-');
    if (dash == std::string_view::npos || dash == 0) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + dash, value);
    if (error != std::errc() || end != text.data() + dash) return std::nullopt;
    text.remove_prefix(dash + 1);
    return value;
}

}  // namespace

std::string owned_home_prefix() {
    return home_prefix_of(platform::own_process_identity());
}

std::string home_prefix_of(const platform::ProcessIdentity& owner) {
    const std::string start = owner.start == 0 ? "unknown" : std::to_string(owner.start);
    return std::string(kHomePrefix) + std::to_string(owner.id) + "-" + start;
}

std::optional<platform::ProcessIdentity> home_owner(std::string_view name) {
    if (!name.starts_with(kHomePrefix)) return std::nullopt;
    name.remove_prefix(kHomePrefix.size());
    const std::optional<std::uint64_t> id = take_number(name);
    if (!id) return std::nullopt;
    const std::optional<std::uint64_t> start = take_number(name);
    if (!start || name.empty()) return std::nullopt;
    return platform::ProcessIdentity{*id, *start};
}

void remove_abandoned_homes(const std::filesystem::path& temporary_dir) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(temporary_dir, error), end; !error && it != end;
         it.increment(error)) {
        const std::optional<platform::ProcessIdentity> owner =
            home_owner(it->path().filename().string());
        std::error_code kind_error;
        if (!owner || platform::is_running(*owner) || !it->is_directory(kind_error)) continue;
        // One attempt: a home that another user owns, or that a process still holds open, must
        // not hold up the start of every check.
        std::error_code removal_error;
        std::filesystem::remove_all(it->path(), removal_error);
    }
}

}  // namespace race_check
