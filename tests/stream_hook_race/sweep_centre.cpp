#include "sweep_centre.hpp"

#include <algorithm>
#include <cstdio>

#include "scenario.hpp"
#include "sweep_settings.hpp"

namespace race_check {

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

microseconds median(std::vector<microseconds> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

milliseconds within_limits(milliseconds delay) {
    return std::clamp(delay, -kLongestSweepDelay, kLongestSweepDelay);
}

std::string in_ms(microseconds time) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(time.count()) / 1000.0);
    return text;
}

}  // namespace

std::optional<PathTimes> measure_paths(std::string_view tool, const ToolBounds& bounds) {
    std::vector<microseconds> send, stream, hook_check;
    for (std::size_t race = 0; race < kTimedRaces; ++race) {
        const RaceTimes times = time_race(tool, bounds);
        send.push_back(times.send);
        hook_check.push_back(times.hook_check);
        if (times.stream) stream.push_back(*times.stream);
    }
    if (stream.empty()) return std::nullopt;
    return PathTimes{
        .send = median(send), .stream = median(stream), .hook_check = median(hook_check)};
}

milliseconds meeting_delay(const PathTimes& times) {
    // hook-check looks as soon as it has its input, and meets the stream when it gets it the
    // stream's time less its own after the send's start; the delay counts from the send's
    // return. Its time includes its end, so the estimate comes a little early.
    const microseconds difference = times.stream - times.hook_check - times.send;
    return within_limits(std::chrono::round<milliseconds>(difference));
}

std::vector<milliseconds> meeting_offsets() {
    std::vector<milliseconds> offsets;
    for (milliseconds offset = -kSweepReach; offset <= kSweepReach; offset += kSweepStep)
        offsets.push_back(offset);
    return offsets;
}

milliseconds around(milliseconds centre, milliseconds offset) {
    return within_limits(centre + offset);
}

std::string measurement_line(const PathTimes& times) {
    const milliseconds centre = meeting_delay(times);
    const std::string meeting =
        centre.count() < 0
            ? "with hook-check " + std::to_string(-centre.count()) + " ms before the send returns"
            : "with hook-check " + std::to_string(centre.count()) + " ms after the send returns";
    return "measured over " + std::to_string(kTimedRaces) + " races: send " + in_ms(times.send) +
           ", stream " + in_ms(times.stream) + " after its start, hook-check " +
           in_ms(times.hook_check) + "; the paths meet " + meeting;
}

}  // namespace race_check
