#pragma once
// The exactly-once race: a listener, one send, hook-check a given time later while the listener
// may already be delivering, then stop, and the token counted on both paths. The total must be 1.
//
//   race_check::run_race_scenario(race_check::kToolPath);  // returns, or panics with the step's
//                                                          // message
//   race_check::RaceOutcome outcome = race_check::run_race(tool, bounds, {.delay = 6ms});
//   race_check::assert_exactly_once(outcome);              // one run, then its verdict
//
// A run happens on the calling thread (the test's) and blocks it for at least 500 ms plus the
// hook-check delay and at most about 14.5 s plus the tool's run times, each of which `bounds`
// limits. Everything it creates is released in reverse order of creation, the sandbox home last,
// also while a panic unwinds: a failure after the listener started kills the listener (with
// everything it started), waits for it and for the reader thread, and only then removes the
// sandbox home. Asked to end from outside (termination_cleanup.hpp), it kills its tools and
// removes its sandbox home first. Runs on several threads at once do not meet: each has its own
// sandbox home and agent.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tool_bounds.hpp"

namespace race_check {

// How long after the send has returned the check runs hook-check.
inline constexpr std::chrono::milliseconds kHookCheckDelay{50};

struct RaceOutcome {
    std::size_t stream_count = 0;
    std::size_t hook_count = 0;
    // The listener's whole output: copied only when the total is not 1, since only the verdict's
    // message shows it.
    std::string stream_text;
    std::string hook_output;

    std::size_t total() const { return stream_count + hook_count; }
};

// When hook-check runs. As the check runs it: started `delay` after the send has returned.
// With `fed_at_delay`, as the sweep runs it: started before the send, so that its process start
// (long and uneven under load and under Wine) is over, and given its input at the delay; a tool
// reads the session payload before it looks. A negative delay then gives the input that long
// before the moment the send is expected to return, `send_takes` after its start: while the
// send runs, or before it starts.
struct HookStart {
    std::chrono::milliseconds delay{};
    bool fed_at_delay = false;
    std::chrono::microseconds send_takes{};
};

// One run of the race with hook-check started as `start` says. Panics with the step's message
// when a step fails; the counts are not judged.
RaceOutcome run_race(std::string_view tool, const ToolBounds& bounds, const HookStart& start);

// How long the paths of one race take, from a run in which the two never meet: the send from its
// start to its return, the stream from the send's start to the token's line (absent when it did
// not come within the poll window), and hook-check, started before the send and fed once the
// stream has the message, from its input to its return.
struct RaceTimes {
    std::chrono::microseconds send{};
    std::optional<std::chrono::microseconds> stream;
    std::chrono::microseconds hook_check{};
};

// One such timed run; panics as run_race does.
RaceTimes time_race(std::string_view tool, const ToolBounds& bounds);

// The verdict: returns when the total is 1, else fails the equality assertion with both counts
// and both outputs.
void assert_exactly_once(const RaceOutcome& outcome);

// One run with the check's delay, judged.
void run_race_scenario(std::string_view tool, const ToolBounds& bounds = kGenerousBounds);

}  // namespace race_check
