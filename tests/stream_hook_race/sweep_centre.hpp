#pragma once
// Where the sweep looks: how long each path of the race takes with the tool under test, measured
// when the sweep starts, and the delays around the moment at which hook-check reaches the mailbox
// as the stream delivers. On a quiet Linux machine the stand-in's stream shows a message about
// 3 ms after the send returns and hook-check needs about 5 ms to look; under load, in a sanitizer
// build or under Wine process starts take far longer, and the meeting point moves before the
// send's return (a negative delay). A fixed range misses it there.
//
//   std::optional<race_check::PathTimes> times = race_check::measure_paths(tool, bounds);
//   std::chrono::milliseconds centre = race_check::meeting_delay(*times);
//   for (std::chrono::milliseconds offset : race_check::meeting_offsets()) ...  // centre + offset

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tool_bounds.hpp"

namespace race_check {

// Timed races that the measurement runs, one after another.
inline constexpr std::size_t kTimedRaces = 5;
// The sweep around the meeting point: this far on either side, this far apart. The listener
// looks every 10 ms, so its pick-up of a message spreads over that much; the racy claim's pause
// (3 ms) is wider than a step.
inline constexpr std::chrono::milliseconds kSweepReach{8};
inline constexpr std::chrono::milliseconds kSweepStep{2};

// The medians over the timed races (scenario.hpp's RaceTimes).
struct PathTimes {
    std::chrono::microseconds send{};
    std::chrono::microseconds stream{};
    std::chrono::microseconds hook_check{};
};

// Runs kTimedRaces timed races; absent when the stream delivered in none of them. Panics with
// the race's own message when a step fails.
std::optional<PathTimes> measure_paths(std::string_view tool, const ToolBounds& bounds);

// The hook-check delay at which hook-check looks as the stream delivers: the stream's time less
// hook-check's and the send's, in whole milliseconds (rounded to the nearer), within
// the sweep's limits.
std::chrono::milliseconds meeting_delay(const PathTimes& times);

// From -kSweepReach to kSweepReach, kSweepStep apart: the delays around the meeting point.
std::vector<std::chrono::milliseconds> meeting_offsets();

// The delay `offset` away from `centre`, within the sweep's limits.
std::chrono::milliseconds around(std::chrono::milliseconds centre,
                                 std::chrono::milliseconds offset);

// "measured over 5 races: send 2.1 ms, stream 5.1 ms after its start, hook-check 5.2 ms; the
// paths meet with hook-check 2 ms before the send returns"
std::string measurement_line(const PathTimes& times);

}  // namespace race_check
