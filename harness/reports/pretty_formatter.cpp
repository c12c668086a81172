/*
 * Turns formatter calls into console text through one ConsoleWriter, reporting that writer's
 * status at the end of each call instead of checking single writes. The private write methods take
 * the writer as a parameter, so live reporting and the crash ending share the same layout code. A
 * test line is split between test_start and write_result, and `parallel_` decides which of them
 * writes the name.
 */
#include "reports/pretty_formatter.hpp"

#include "reports/bench_text.hpp"

namespace harness {

PrettyFormatter::PrettyFormatter(const FormatterConfig& config)
    : out_(config.output, config.use_colour),
      parallel_(config.parallel),
      name_width_(config.name_width),
      time_options_(config.time_options),
      show_output_(config.show_output) {}

Status PrettyFormatter::test_discovered(const TestDescriptor& desc, std::string_view kind_word) {
    out_.write(discovered_text(desc, kind_word));
    return out_.status();
}

Status PrettyFormatter::discovery_finish(const ListingCounts& counts) {
    out_.write(discovery_summary_text(counts.tests, counts.benchmarks));
    return out_.status();
}

Status PrettyFormatter::run_start(std::size_t test_count,
                                  std::optional<std::uint64_t> shuffle_seed) {
    out_.write(run_header_text(test_count, shuffle_seed));
    return out_.status();
}

Status PrettyFormatter::test_start(const TestEntry& entry) {
    if (!parallel_) out_.write(test_name_text(entry, name_width_));
    return out_.status();
}

Status PrettyFormatter::timeout_notice(const TestEntry& entry) {
    out_.write(timeout_notice_text(entry));
    return out_.status();
}

Status PrettyFormatter::result(const CompletedTest& completed) {
    write_result(out_, completed);
    return out_.status();
}

Result<bool> PrettyFormatter::run_finish(const RunTally& tally) {
    write_end(out_, tally);
    // An output error is kept apart from the verdict: a run with failing tests returns false as a
    // value, not as an error.
    if (!out_.status()) return out_.status().error();
    return tally.run_passed();
}

CrashEnding PrettyFormatter::crash_ending(std::span<const CompletedTest> running,
                                          const RunTally& tally) const {
    // Writes to the writer that console_ending supplies rather than to `out_`. Tests still running
    // come first, then the same end section as a normal finish.
    return console_ending([&](ConsoleWriter& out) {
        for (const CompletedTest& test : running) write_result(out, test);
        write_end(out, tally);
    });
}

void PrettyFormatter::write_result(ConsoleWriter& out, const CompletedTest& completed) const {
    const TestEntry& entry = completed.entry;
    const TestOutcome& outcome = completed.outcome;
    // The counterpart of the check in test_start, so the name is written once per test. Without
    // `parallel_` this call continues the line that test_start began.
    if (parallel_) out.write(test_name_text(entry, name_width_));
    const OutcomeWord word = outcome_word(entry, outcome);
    out.write_coloured(word.text, word.colour);
    if (outcome.kind == TestOutcome::Kind::bench) {
        out.write(": " + bench_sample_text(outcome.bench));
    }
    // Needs both the time options and a measured time; otherwise the line ends without a suffix.
    if (time_options_ && completed.exec_time) write_time_suffix(out, entry, *completed.exec_time);
    out.write("\n");
}

void PrettyFormatter::write_time_suffix(ConsoleWriter& out, const TestEntry& entry,
                                        std::chrono::nanoseconds time) const {
    const std::string suffix = time_suffix_text(time);
    const TestKind kind = entry.desc.test_kind;
    // Critical is tested before warn, so a time that meets both limits is shown in red.
    if (time_options_->is_critical(kind, time)) {
        out.write_coloured(suffix, Colour::red);
    } else if (time_options_->is_warn(kind, time)) {
        out.write_coloured(suffix, Colour::yellow);
    } else {
        out.write(suffix);
    }
}

void PrettyFormatter::write_end(ConsoleWriter& out, const RunTally& tally) const {
    if (show_output_) write_result_section(out, "successes", tally.successes);
    if (tally.failed != 0) {
        // `failed` can be nonzero with this list empty, for example when the only failures are in
        // time_failures, so each section is written only if it has entries.
        if (!tally.failures.empty())
            write_result_section(out, "failures", tally.failures, tally.failure_notes);
        if (!tally.time_failures.empty()) {
            write_result_section(out, "failures (time limit exceeded)", tally.time_failures);
        }
    }
    write_summary(out, tally);
}

}  // namespace harness
