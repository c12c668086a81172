/*
 * Turns two optional texts into sweep settings, or into a refusal that quotes the rejected value.
 * A delay range is cut at its colons, its pieces are parsed as numbers, and its limits are checked
 * before the list is built. The delays are judged before the trials, so when both texts are bad
 * the message names the delays.
 */
#include "sweep_settings.hpp"

#include <charconv>
#include <cstdint>

namespace race_check {

namespace {

// `text` as a whole decimal number, nothing before or after it; `Number` says whether a sign
// may lead it.
template <typename Number>
std::optional<Number> whole_number(std::string_view text) {
    Number value = 0;
    // from_chars skips no white space, takes no plus sign, takes a minus only for a signed Number
    // and reports overflow as an error. The end check refuses leftovers: "3.5" stops at the point
    // with 3 read.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The pieces of `text` between colons.
std::vector<std::string_view> pieces(std::string_view text) {
    std::vector<std::string_view> found;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        // At the last piece colon is npos, and substr cuts the oversized length to the text's end.
        // Empty pieces are kept, so "1::3" gives three, and the middle one fails as a number.
        found.push_back(text.substr(start, colon - start));
        if (colon == std::string_view::npos) return found;
        start = colon + 1;
    }
}

std::optional<std::vector<std::chrono::milliseconds>> delay_range(std::string_view text) {
    const std::vector<std::string_view> parts = pieces(text);
    if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
    const auto from = whole_number<std::int64_t>(parts[0]);
    const auto to = whole_number<std::int64_t>(parts[1]);
    const auto step =
        parts.size() == 3 ? whole_number<std::uint64_t>(parts[2]) : std::optional<std::uint64_t>(1);
    const std::int64_t longest = kLongestSweepDelay.count();
    if (!from || !to || !step || *from > *to || *from < -longest || *to > longest || *step == 0)
        return std::nullopt;
    std::vector<std::chrono::milliseconds> delays;
    for (std::int64_t delay = *from;; delay += static_cast<std::int64_t>(*step)) {
        delays.emplace_back(delay);
        // The distance left is compared before the step is added, so a step near the top of uint64
        // is never cast or added. With 0:9:4 the distance at 8 is 1, below 4, and the list ends as
        // 0, 4, 8.
        if (static_cast<std::uint64_t>(*to - delay) < *step) return delays;
    }
}

std::string refusal(std::string_view variable, std::string_view form, std::string_view value) {
    return std::string(variable) + " must be " + std::string(form) + ", not '" +
           std::string(value) + "'";
}

}  // namespace

harness::Result<SweepSettings, std::string> sweep_settings_from(
    const std::optional<std::string>& delays, const std::optional<std::string>& trials) {
    SweepSettings settings;
    if (delays && !delays->empty()) {
        auto range = delay_range(*delays);
        if (!range)
            return harness::Failure{refusal("RACE_SWEEP_DELAYS_MS",
                                            "FROM:TO or FROM:TO:STEP in whole milliseconds, FROM "
                                            "not above TO, both from -60000 to 60000 and STEP "
                                            "above 0",
                                            *delays)};
        settings.delays = std::move(*range);
    }
    if (trials && !trials->empty()) {
        const auto count = whole_number<std::uint64_t>(*trials);
        if (!count || *count == 0 || *count > kMostSweepTrials)
            return harness::Failure{
                refusal("RACE_SWEEP_TRIALS", "a whole number of runs from 1 to 1000000", *trials)};
        settings.trials = static_cast<std::size_t>(*count);
    }
    return settings;
}

}  // namespace race_check
