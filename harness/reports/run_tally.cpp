/*
 * Sorts one completed test into the counter and list of its outcome, moving its entry and output
 * along.
 */
#include "reports/run_tally.hpp"

#include <utility>

namespace harness {

void RunTally::record(CompletedTest completed) {
    ReportedTest reported{std::move(completed.entry), std::move(completed.output)};
    // Moves reported away, so a branch calls it once and reads reported only before that.
    auto keep = [&reported](std::size_t& count, std::vector<ReportedTest>& list) {
        ++count;
        list.push_back(std::move(reported));
    };
    switch (completed.outcome.kind) {
        case TestOutcome::Kind::ok:
            keep(passed, successes);
            break;
        case TestOutcome::Kind::ignored:
            keep(ignored, ignores);
            break;
        case TestOutcome::Kind::bench:
            // A repeated name overwrites its metrics yet still raises measured.
            metrics[std::string(reported.entry.desc.name)] = {completed.outcome.bench.median,
                                                              completed.outcome.bench.deviation};
            ++measured;
            break;
        case TestOutcome::Kind::failed:
            // The empty note keeps failure_notes in step with failures: a plain failure, then one
            // with message m, gives an empty note, then "note: m".
            failure_notes.emplace_back();
            keep(failed, failures);
            break;
        case TestOutcome::Kind::failed_with_message:
            if (completed.outcome.ended_by_fatal_reason)
                failure_notes.push_back({"note: ", completed.outcome.message});
            else
                failure_notes.push_back({"note: " + completed.outcome.message, std::nullopt});
            keep(failed, failures);
            break;
        case TestOutcome::Kind::time_limit_exceeded:
            // Raises failed but adds no note, since the test is not in failures.
            keep(failed, time_failures);
            break;
    }
}

}  // namespace harness
