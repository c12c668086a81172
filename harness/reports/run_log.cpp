/*
 * Builds the text of log lines and writes them to an optional file. A completed test goes through
 * run_log_line, which puts the word from run_log_word before the name, while listings use
 * listing_log_line. Each builder ends its line itself, so LogFile::write passes the text on
 * unchanged.
 */
#include "reports/run_log.hpp"

#include <utility>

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
    // Reached only by a kind outside the cases above, which is then logged as a failure.
    return "failed";
}

std::string run_log_line(const CompletedTest& completed) {
    std::string line = run_log_word(completed.entry, completed.outcome) + " " +
                       std::string(completed.entry.desc.name);
    // An untimed test gets no suffix at all, rather than a zero time.
    if (completed.exec_time) line += time_suffix_text(*completed.exec_time);
    return line + "\n";
}

std::string listing_log_line(std::string_view kind_word, std::string_view name) {
    return std::string(kind_word) + " " + std::string(name) + "\n";
}

Result<LogFile> LogFile::open(const std::optional<std::filesystem::path>& path) {
    // Having no path is a success: the LogFile holds no file and write returns an ok status.
    if (!path) return LogFile(std::nullopt);
    auto created = platform::OutputFile::create_or_truncate(*path);
    if (!created) return created.error();
    return LogFile(std::move(*created));
}

Status LogFile::write(std::string_view line) {
    if (!file_) return {};
    return file_->write_all(line);
}

}  // namespace harness
