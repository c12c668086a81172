#pragma once
// What the sweep runs: which hook-check delays, and how many runs of the race at each. Both come
// from the environment, so that a run under CTest can be widened without a new command line:
//
//   RACE_SWEEP_DELAYS_MS=FROM:TO[:STEP]   delays from FROM to TO ms, STEP apart; a negative
//                                         delay starts hook-check before the send returns
//                                         (default: around the measured meeting point)
//   RACE_SWEEP_TRIALS=N                   runs of the race at each delay (default 40)
//
//   harness::Result<race_check::SweepSettings, std::string> settings =
//       race_check::sweep_settings_from(platform::env_var("RACE_SWEEP_DELAYS_MS"),
//                                       platform::env_var("RACE_SWEEP_TRIALS"));
//
// An absent or empty variable takes the default; any other value that is not of the form above
// is refused with a message naming the variable and the value.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/result.hpp"

namespace race_check {

inline constexpr std::size_t kDefaultSweepTrials = 40;
// Past a minute before or after the send the two paths no longer meet.
inline constexpr std::chrono::milliseconds kLongestSweepDelay{60'000};
inline constexpr std::size_t kMostSweepTrials = 1'000'000;

struct SweepSettings {
    // Ascending, at least one; absent when the variable did not name them, so that the sweep
    // measures where the paths meet and sweeps around that (sweep_centre.hpp).
    std::optional<std::vector<std::chrono::milliseconds>> delays;
    std::size_t trials = kDefaultSweepTrials;  // at least 1
};

harness::Result<SweepSettings, std::string> sweep_settings_from(
    const std::optional<std::string>& delays, const std::optional<std::string>& trials);

}  // namespace race_check
