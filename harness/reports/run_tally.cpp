#include "reports/run_tally.hpp"

#include <utility>

namespace harness {

void RunTally::record(CompletedTest completed) {
    ReportedTest reported{std::move(completed.entry), std::move(completed.output)};
    switch (completed.outcome.kind) {
        case TestOutcome::Kind::ok:
            ++passed;
            successes.push_back(std::move(reported));
            break;
        case TestOutcome::Kind::ignored:
            ++ignored;
            ignores.push_back(std::move(reported));
            break;
        case TestOutcome::Kind::bench:
            metrics[std::string(reported.entry.desc.name)] = {completed.outcome.bench.median,
                                                              completed.outcome.bench.deviation};
            ++measured;
            break;
        case TestOutcome::Kind::failed:
            ++failed;
            failures.push_back(std::move(reported));
            break;
        case TestOutcome::Kind::failed_with_message:
            ++failed;
            reported.output += "note: " + completed.outcome.message;
            failures.push_back(std::move(reported));
            break;
        case TestOutcome::Kind::time_limit_exceeded:
            ++failed;
            time_failures.push_back(std::move(reported));
            break;
    }
}

}  // namespace harness
