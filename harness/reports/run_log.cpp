#include "reports/run_log.hpp"

#include "reports/bench_text.hpp"
#include "reports/console_sections.hpp"

namespace harness {

std::string run_log_word(const TestEntry& entry, const TestOutcome& outcome) {
    switch (outcome.kind) {
        case TestOutcome::Kind::ok:
            return "ok";
        case TestOutcome::Kind::failed:
            return "failed";
        case TestOutcome::Kind::failed_with_message:
            return "failed: " + outcome.message;
        case TestOutcome::Kind::ignored:
            if (entry.desc.ignore_message) {
                return "ignored: " + std::string(*entry.desc.ignore_message);
            }
            return "ignored";
        case TestOutcome::Kind::bench:
            return bench_sample_text(outcome.bench);
        case TestOutcome::Kind::time_limit_exceeded:
            return "failed (time limit exceeded)";
    }
    return "failed";
}

std::string run_log_line(const CompletedTest& completed) {
    std::string line = run_log_word(completed.entry, completed.outcome) + " " +
                       std::string(completed.entry.desc.name);
    if (completed.exec_time) line += time_suffix_text(*completed.exec_time);
    return line + "\n";
}

}  // namespace harness
