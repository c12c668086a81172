// The stream_hook_race_sweep executable: the race of the check run many times at each delay of a
// range of hook-check delays, one harness test per delay, and a table of what each delay
// delivered. The harness reads the command line, selects, runs (several delays at once, as
// --test-threads allows) and reports; the table follows on standard error once the run has
// ended, so that standard output holds the report alone (a JSON stream or a JUnit document stays
// whole).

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
#include "sweep_settings.hpp"
#include "sweep_tally.hpp"

namespace {

namespace platform = harness::platform;

// Set in main before the harness starts a test; read-only afterwards.
race_check::SweepSettings g_settings;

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
    race_check::DelayTally tally{.delay = g_settings.delays[index]};
    std::optional<race_check::RaceOutcome> first_fault;
    record(index, tally);
    for (std::size_t run = 0; run < g_settings.trials; ++run) {
        race_check::RaceOutcome outcome =
            race_check::run_race(race_check::kToolPath, race_check::kToolBounds, tally.delay);
        tally.add(outcome);
        record(index, tally);
        if (outcome.total() != 1 && !first_fault) first_fault = std::move(outcome);
    }
    std::cout << race_check::tally_line(tally) << "\n";
    if (first_fault) race_check::assert_exactly_once(*first_fault);
    return std::nullopt;
}

// "hook_check_after_06ms": the delays written with one width, so that byte order is delay order.
std::vector<std::string> test_names(const std::vector<std::chrono::milliseconds>& delays) {
    const std::size_t width = std::to_string(delays.back().count()).size();
    std::vector<std::string> names;
    for (const std::chrono::milliseconds delay : delays) {
        const std::string digits = std::to_string(delay.count());
        names.push_back("hook_check_after_" + std::string(width - digits.size(), '0') + digits +
                        "ms");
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
    g_settings = std::move(*settings);
    g_record.tallies.resize(g_settings.delays.size());

    // The names outlive the run: the descriptors view them.
    const std::vector<std::string> names = test_names(g_settings.delays);
    std::vector<harness::TestDescriptor> tests;
    for (std::size_t index = 0; index < names.size(); ++index)
        tests.push_back(descriptor(names[index], index));
    std::vector<const harness::TestDescriptor*> list;
    for (const harness::TestDescriptor& test : tests) list.push_back(&test);

    const int status = harness::test_main(argc, argv, list);
    const std::vector<race_check::DelayTally> tallies = recorded_tallies();
    if (!tallies.empty())
        static_cast<void>(platform::write_stderr("\n" + race_check::sweep_table(tallies)));
    return status;
}
