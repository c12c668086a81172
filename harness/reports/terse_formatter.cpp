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
    total_test_count_ = test_count;
    out_.write(run_header_text(test_count, shuffle_seed));
    return out_.status();
}

Status TerseFormatter::test_start(const TestEntry& entry) {
    if (!parallel_ && entry.pad_on_right) out_.write(test_name_text(entry, name_width_));
    return out_.status();
}

Status TerseFormatter::timeout_notice(const TestEntry& entry) {
    out_.write(timeout_notice_text(entry));
    return out_.status();
}

Status TerseFormatter::result(const CompletedTest& completed) {
    const TestEntry& entry = completed.entry;
    const TestOutcome& outcome = completed.outcome;
    switch (outcome.kind) {
        case TestOutcome::Kind::ok:
            write_short_result(".", Colour::green);
            break;
        case TestOutcome::Kind::ignored:
            write_short_result("i", Colour::yellow);
            break;
        case TestOutcome::Kind::failed:
        case TestOutcome::Kind::failed_with_message:
        case TestOutcome::Kind::time_limit_exceeded:
            if (column_ != 0) write_progress_marker();
            ++test_count_;
            out_.write(std::string(entry.desc.name) + " --- ");
            out_.write_coloured("FAILED", Colour::red);
            out_.write("\n");
            break;
        case TestOutcome::Kind::bench:
            if (parallel_) out_.write(test_name_text(entry, name_width_));
            ++test_count_;
            out_.write_coloured("bench", Colour::cyan);
            out_.write(": " + bench_sample_text(outcome.bench) + "\n");
            break;
    }
    return out_.status();
}

void TerseFormatter::write_short_result(std::string_view mark, Colour colour) {
    out_.write_coloured(mark, colour);
    ++test_count_;
    ++column_;
    if (column_ % kLineWidth == kLineWidth - 1) write_progress_marker();
}

void TerseFormatter::write_progress_marker() {
    out_.write(" " + std::to_string(test_count_) + "/" + std::to_string(total_test_count_) + "\n");
    column_ = 0;
}

Result<bool> TerseFormatter::run_finish(const RunTally& tally) {
    if (show_output_) write_result_section(out_, "successes", tally.successes);
    if (tally.failed != 0)
        write_result_section(out_, "failures", tally.failures, tally.failure_notes);
    write_summary(out_, tally);
    if (total_test_count_ == 1 && tally.ignores.size() == 1) {
        const TestDescriptor& ignored = tally.ignores.front().entry.desc;
        if (ignored.ignore_message) {
            out_.write("test: " + std::string(ignored.name) +
                       ", ignore_message: " + std::string(*ignored.ignore_message) + "\n\n");
        }
    }
    if (!out_.status()) return out_.status().error();
    return tally.run_passed();
}

}  // namespace harness
