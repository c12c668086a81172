#pragma once
// What the sweep runs: which hook-check delays, and how many runs of the race at each. Both come
// from the environment, so that a run under CTest can be widened without a new command line:
//
//   RACE_SWEEP_DELAYS_MS=FROM:TO[:STEP]   delays from FROM to TO ms, STEP apart (default 0:6:1)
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

// The default delays centre on the stand-in's send-to-stream latency (a median of about 3 ms), so
// that the range spans the moments at which the listener's stream and hook-check meet.
inline constexpr std::string_view kDefaultSweepDelays = "0:6:1";
inline constexpr std::size_t kDefaultSweepTrials = 40;
// Past a minute the two paths no longer meet: the stream has long delivered.
inline constexpr std::chrono::milliseconds kLongestSweepDelay{60'000};
inline constexpr std::size_t kMostSweepTrials = 1'000'000;

struct SweepSettings {
    std::vector<std::chrono::milliseconds> delays;  // ascending, at least one
    std::size_t trials = kDefaultSweepTrials;       // at least 1
};

harness::Result<SweepSettings, std::string> sweep_settings_from(
    const std::optional<std::string>& delays, const std::optional<std::string>& trials);

}  // namespace race_check
