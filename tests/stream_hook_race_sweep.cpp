// The stream_hook_race_sweep executable: the race of the check run many times at each delay of a
// range of hook-check delays, one harness test per delay, and a table of what each delay
// delivered. hook-check is started before the send and given its input at the delay, so that
// the moment it looks does not depend on how long its process takes to start. The harness reads the
// command line, selects, runs (several delays at once, as
// --test-threads allows) and reports; the table follows on standard error once the run has
// ended, so that standard output holds the report alone (a JSON stream or a JUnit document stays
// whole).
//
// Unless RACE_SWEEP_DELAYS_MS names the delays, the tests are named by their distance from the
// meeting point (meeting_point_minus_04ms, meeting_point, ...), which the first test to run
// measures (sweep_centre.hpp), so that a listing runs nothing. A named delay before the send's
// return needs the send's time, which is measured the same way.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "build_constants.hpp"
#include "harness/descriptor.hpp"
#include "harness/main.hpp"
#include "platform/environment.hpp"
#include "scenario.hpp"
#include "sweep_centre.hpp"
#include "sweep_settings.hpp"
#include "sweep_tally.hpp"

namespace {

namespace platform = harness::platform;
using std::chrono::milliseconds;

// What each test runs at: a delay of its own, or a distance from the meeting point.
struct SweepPlan {
    std::vector<milliseconds> delays;
    bool from_meeting_point = false;
    std::size_t trials = 0;
};
// Set in main before the harness starts a test; read-only afterwards.
SweepPlan g_plan;

// The measurement, made once by the first test that needs it; a test whose measurement failed
// fails with the race's message, and the next test measures again.
struct Measurement {
    std::mutex mutex;
    std::optional<race_check::PathTimes> times;
    bool done = false;
    std::string line;  // what was measured, for the end of the run
};
Measurement g_measurement;

const std::optional<race_check::PathTimes>& measured_paths() {
    std::lock_guard lock(g_measurement.mutex);
    if (!g_measurement.done) {
        g_measurement.times =
            race_check::measure_paths(race_check::kToolPath, race_check::kToolBounds);
        g_measurement.done = true;
        g_measurement.line = g_measurement.times
                                 ? race_check::measurement_line(*g_measurement.times)
                                 : "the stream delivered in none of the timed races: the sweep "
                                   "is centred on 0 ms";
    }
    return g_measurement.times;
}

bool needs_measurement() {
    return g_plan.from_meeting_point ||
           std::any_of(g_plan.delays.begin(), g_plan.delays.end(),
                       [](milliseconds delay) { return delay.count() < 0; });
}

// The tallies of the delays that have run, by delay index, kept up to date by each delay's test
// from its start and run by run, so that a test that fails midway still has its row.
struct SweepRecord {
    std::mutex mutex;
    std::vector<std::optional<race_check::DelayTally>> tallies;
};
SweepRecord g_record;

void record(std::size_t index, const race_check::DelayTally& tally) {
    std::lock_guard lock(g_record.mutex);
    g_record.tallies[index] = tally;
}

std::vector<race_check::DelayTally> recorded_tallies() {
    std::lock_guard lock(g_record.mutex);
    std::vector<race_check::DelayTally> tallies;
    for (const auto& tally : g_record.tallies)
        if (tally) tallies.push_back(*tally);
    return tallies;
}

// Every run at the delay goes ahead; the test then fails with the first run whose total is not
// 1, as the check fails.
constexpr std::size_t kRaceAtDelayLine = __LINE__ + 1;
harness::TestResult race_at_delay(std::size_t index) {
    race_check::HookStart start{.delay = g_plan.delays[index], .fed_at_delay = true};
    if (needs_measurement()) {
        const std::optional<race_check::PathTimes>& times = measured_paths();
        if (times) start.send_takes = times->send;
        if (g_plan.from_meeting_point)
            start.delay = race_check::around(
                times ? race_check::meeting_delay(*times) : milliseconds{0}, g_plan.delays[index]);
    }
    race_check::DelayTally tally{.delay = start.delay};
    std::optional<race_check::RaceOutcome> first_fault;
    record(index, tally);
    for (std::size_t run = 0; run < g_plan.trials; ++run) {
        race_check::RaceOutcome outcome =
            race_check::run_race(race_check::kToolPath, race_check::kToolBounds, start);
        tally.add(outcome);
        record(index, tally);
        if (outcome.total() != 1 && !first_fault) first_fault = std::move(outcome);
    }
    std::cout << race_check::tally_line(tally) << "\n";
    if (first_fault) race_check::assert_exactly_once(*first_fault);
    return std::nullopt;
}

std::string length_of(milliseconds delay) {
    return std::to_string(delay.count() < 0 ? -delay.count() : delay.count());
}

// "hook_check_after_06ms", "hook_check_before_12ms", or from the meeting point
// "meeting_point_minus_04ms", "meeting_point", "meeting_point_plus_04ms": the lengths written
// with one width.
std::vector<std::string> test_names(const SweepPlan& plan) {
    std::size_t width = 0;
    for (const milliseconds delay : plan.delays) width = std::max(width, length_of(delay).size());
    std::vector<std::string> names;
    for (const milliseconds delay : plan.delays) {
        const std::string digits = length_of(delay);
        const std::string length = std::string(width - digits.size(), '0') + digits + "ms";
        if (!plan.from_meeting_point)
            names.push_back((delay.count() < 0 ? "hook_check_before_" : "hook_check_after_") +
                            length);
        else if (delay.count() == 0)
            names.push_back("meeting_point");
        else
            names.push_back((delay.count() < 0 ? "meeting_point_minus_" : "meeting_point_plus_") +
                            length);
    }
    return names;
}

harness::TestDescriptor descriptor(std::string_view name, std::size_t index) {
    constexpr std::string_view kFunction = "race_at_delay";
    // Columns count from 1: the name starts after the return type and its space.
    constexpr std::size_t kColumn = std::string_view("harness::TestResult ").size() + 1;
    return {.name = name,
            .source_path = race_check::kSweepSourcePath,
            .start_line = kRaceAtDelayLine,
            .start_col = kColumn,
            .end_line = kRaceAtDelayLine,
            .end_col = kColumn + kFunction.size(),
            .test_kind = harness::TestKind::integration,
            .test_fn = harness::TestFn::table_case(&race_at_delay, index)};
}

}  // namespace

int main(int argc, char** argv) {
    auto settings = race_check::sweep_settings_from(platform::env_var("RACE_SWEEP_DELAYS_MS"),
                                                    platform::env_var("RACE_SWEEP_TRIALS"));
    if (!settings) {
        static_cast<void>(platform::write_stderr("error: " + settings.error() + "\n"));
        return 101;
    }
    g_plan = {.delays = settings->delays.value_or(race_check::meeting_offsets()),
              .from_meeting_point = !settings->delays.has_value(),
              .trials = settings->trials};
    g_record.tallies.resize(g_plan.delays.size());

    // The names outlive the run: the descriptors view them.
    const std::vector<std::string> names = test_names(g_plan);
    std::vector<harness::TestDescriptor> tests;
    for (std::size_t index = 0; index < names.size(); ++index)
        tests.push_back(descriptor(names[index], index));
    std::vector<const harness::TestDescriptor*> list;
    for (const harness::TestDescriptor& test : tests) list.push_back(&test);

    const int status = harness::test_main(argc, argv, list);
    const std::vector<race_check::DelayTally> tallies = recorded_tallies();
    std::string ending;
    {
        std::lock_guard lock(g_measurement.mutex);
        if (!g_measurement.line.empty()) ending += "\n" + g_measurement.line + "\n";
    }
    if (!tallies.empty()) ending += "\n" + race_check::sweep_table(tallies);
    if (!ending.empty()) static_cast<void>(platform::write_stderr(ending));
    return status;
}
