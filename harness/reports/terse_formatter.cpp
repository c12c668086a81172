/*
 * Turns test results into single marks or short lines on a console and keeps the counters that
 * break the marks into lines. run_start comes first, since it sets the total that the progress
 * markers print; each result then moves the counters on, and run_finish writes the sections and
 * the summary from the tally. The writing helpers take the writer and the counters as parameters,
 * so crash_ending runs the same code as a normal run. Write errors are read from the writer's
 * status after the writes.
 */
#include "reports/terse_formatter.hpp"

#include "reports/bench_text.hpp"

namespace harness {

namespace {

// A full line holds this many marks minus one, then the progress marker.
constexpr std::size_t kLineWidth = 88;

}  // namespace

TerseFormatter::TerseFormatter(const FormatterConfig& config)
    : out_(config.output, config.use_colour),
      parallel_(config.parallel),
      name_width_(config.name_width),
      show_output_(config.show_output) {}

Status TerseFormatter::test_discovered(const TestDescriptor& desc, std::string_view kind_word) {
    out_.write(discovered_text(desc, kind_word));
    return out_.status();
}

Status TerseFormatter::run_start(std::size_t test_count,
                                 std::optional<std::uint64_t> shuffle_seed) {
    progress_.total = test_count;
    out_.write(run_header_text(test_count, shuffle_seed));
    return out_.status();
}

Status TerseFormatter::test_start(const TestEntry& entry) {
    // A name can be written ahead only in a serial run, where its result follows directly. In a
    // parallel run other results could come in between, so write_result writes the name together
    // with the bench result.
    if (!parallel_ && entry.pad_on_right) out_.write(test_name_text(entry, name_width_));
    return out_.status();
}

Status TerseFormatter::timeout_notice(const TestEntry& entry) {
    out_.write(timeout_notice_text(entry));
    return out_.status();
}

Status TerseFormatter::result(const CompletedTest& completed) {
    write_result(out_, progress_, completed);
    return out_.status();
}

Result<bool> TerseFormatter::run_finish(const RunTally& tally) {
    write_end(out_, progress_, tally);
    // A write error takes the place of the pass or fail answer.
    if (!out_.status()) return out_.status().error();
    return tally.run_passed();
}

CrashEnding TerseFormatter::crash_ending(std::span<const CompletedTest> running,
                                         const RunTally& tally) const {
    // A copy, so that writing the running tests moves the count on without changing the
    // formatter's own counters.
    Progress progress = progress_;
    return console_ending([&](ConsoleWriter& out) {
        for (const CompletedTest& test : running) write_result(out, progress, test);
        write_end(out, progress, tally);
    });
}

void TerseFormatter::write_result(ConsoleWriter& out, Progress& progress,
                                  const CompletedTest& completed) const {
    const TestEntry& entry = completed.entry;
    const TestOutcome& outcome = completed.outcome;
    switch (outcome.kind) {
        case TestOutcome::Kind::ok:
            write_short_result(out, progress, ".", Colour::green);
            break;
        case TestOutcome::Kind::ignored:
            write_short_result(out, progress, "i", Colour::yellow);
            break;
        case TestOutcome::Kind::failed:
        case TestOutcome::Kind::failed_with_message:
        case TestOutcome::Kind::time_limit_exceeded:
            // Closes a started line of marks before the failure is counted: after ten marks of 20
            // tests it writes " 10/20", and the failure then becomes result 11. At column 0 there
            // is no line to close.
            if (progress.column != 0) write_progress_marker(out, progress);
            ++progress.results;
            out.write(std::string(entry.desc.name) + " --- ");
            out.write_coloured("FAILED", Colour::red);
            out.write("\n");
            break;
        case TestOutcome::Kind::bench:
            if (parallel_) out.write(test_name_text(entry, name_width_));
            ++progress.results;
            out.write_coloured("bench", Colour::cyan);
            out.write(": " + bench_sample_text(outcome.bench) + "\n");
            break;
    }
}

void TerseFormatter::write_short_result(ConsoleWriter& out, Progress& progress,
                                        std::string_view mark, Colour colour) {
    out.write_coloured(mark, colour);
    ++progress.results;
    ++progress.column;
    // The column has already been raised, so the 87th mark gives 87 % 88 == 87 and ends the line;
    // the marker then sets the column back to 0.
    if (progress.column % kLineWidth == kLineWidth - 1) write_progress_marker(out, progress);
}

void TerseFormatter::write_progress_marker(ConsoleWriter& out, Progress& progress) {
    out.write(" " + std::to_string(progress.results) + "/" + std::to_string(progress.total) + "\n");
    progress.column = 0;
}

void TerseFormatter::write_end(ConsoleWriter& out, const Progress& progress,
                               const RunTally& tally) const {
    if (show_output_) write_result_section(out, "successes", tally.successes);
    // The count decides, not the list, so failures that left no entry in the list still get the
    // section titles.
    if (tally.failed != 0)
        write_result_section(out, "failures", tally.failures, tally.failure_notes);
    write_summary(out, tally);
    if (progress.total == 1 && tally.ignores.size() == 1) {
        const TestDescriptor& ignored = tally.ignores.front().entry.desc;
        if (ignored.ignore_message) {
            out.write("test: " + std::string(ignored.name) +
                      ", ignore_message: " + std::string(*ignored.ignore_message) + "\n\n");
        }
    }
}

}  // namespace harness
