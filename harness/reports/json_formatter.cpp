/*
 * Turns run and listing events into JSON lines, each gathered member by member in a JsonLine and
 * closed by finish(). Results and the last suite line go through write_result and write_end, which
 * take the output as a parameter, so the live run and a crash ending are produced by the same
 * code. A line is normally written once, at its end, but a large captured output, a fatal reason
 * or the run time at a fatal end makes the JsonLine write its beginning early. After such a step
 * the same output must still receive finish(), or the object stays open.
 */
#include "reports/json_formatter.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "core/tags.hpp"

#include "platform/utf8_path.hpp"
#include "reports/json_float.hpp"
#include "reports/json_writer.hpp"

namespace harness {
namespace {

// The failing kinds share one word; write_result tells them apart by a further member, "message"
// or "reason". A benchmark does not get its word here, since write_result hands it to
// bench_result_line first.
std::string_view result_word(TestOutcome::Kind kind) {
    switch (kind) {
        case TestOutcome::Kind::ok:
            return "ok";
        case TestOutcome::Kind::ignored:
            return "ignored";
        case TestOutcome::Kind::failed:
        case TestOutcome::Kind::failed_with_message:
        case TestOutcome::Kind::time_limit_exceeded:
        case TestOutcome::Kind::bench:
            break;
    }
    return "failed";
}

std::string bench_result_line(const TestEntry& entry, const BenchSamples& bench) {
    JsonLine line;
    line.text("type", "bench")
        .text("name", entry.desc.name)
        .floating("median", bench.median)
        .floating("deviation", bench.deviation);
    // A throughput of zero leaves the member out, so a reader has to accept its absence.
    if (bench.mb_per_second != 0) {
        line.integer("mib_per_second", bench.mb_per_second);
    }
    return line.finish();
}

}  // namespace

JsonFormatter::JsonFormatter(const FormatterConfig& config)
    : output_(config.output), show_output_(config.show_output) {}

Status JsonFormatter::discovery_start() {
    return output_.write(JsonLine().text("type", "suite").text("event", "discovery").finish());
}

Status JsonFormatter::test_discovered(const TestDescriptor& desc, std::string_view kind_word) {
    // "ignore_message" is present for every test, as an empty string when there is none, while
    // "serial" and "tags" appear only when they apply. Tags that parse_tags does not accept still
    // give the member, with an empty array.
    JsonLine line;
    line.text("type", kind_word)
        .text("event", "discovered")
        .text("name", desc.name)
        .boolean("ignore", desc.ignore)
        .text("ignore_message", desc.ignore_message.value_or(""))
        .text("source_path", platform::with_native_separators(desc.source_path))
        .integer("start_line", desc.start_line)
        .integer("start_col", desc.start_col)
        .integer("end_line", desc.end_line)
        .integer("end_col", desc.end_col);
    // Only a serial test says so: CTest discovery registers it to run alone.
    if (desc.serial) line.boolean("serial", true);
    // Only a tagged test has tags: CTest discovery gives them as labels.
    if (!desc.tags.empty())
        line.texts("tags", parse_tags(desc.tags).value_or(std::vector<std::string_view>{}));
    return output_.write(line.finish());
}

Status JsonFormatter::discovery_finish(const ListingCounts& counts) {
    // Ignored tests are not added to the total: 5 tests, 2 benchmarks and 1 ignored give a total
    // of 7.
    return output_.write(JsonLine()
                             .text("type", "suite")
                             .text("event", "completed")
                             .integer("tests", counts.tests)
                             .integer("benchmarks", counts.benchmarks)
                             .integer("total", counts.tests + counts.benchmarks)
                             .integer("ignored", counts.ignored)
                             .finish());
}

Status JsonFormatter::run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    JsonLine line;
    line.text("type", "suite").text("event", "started").integer("test_count", test_count);
    // Tests whether a seed is present, not its value, so a seed of 0 is still reported.
    if (shuffle_seed) {
        line.integer("shuffle_seed", *shuffle_seed);
    }
    return output_.write(line.finish());
}

Status JsonFormatter::test_start(const TestEntry& entry) {
    return output_.write(JsonLine()
                             .text("type", "test")
                             .text("event", "started")
                             .text("name", entry.desc.name)
                             .finish());
}

Status JsonFormatter::timeout_notice(const TestEntry& entry) {
    return output_.write(JsonLine()
                             .text("type", "test")
                             .text("event", "timeout")
                             .text("name", entry.desc.name)
                             .finish());
}

Status JsonFormatter::result(const CompletedTest& completed) {
    return write_result(output_, completed);
}

Result<bool> JsonFormatter::run_finish(const RunTally& tally) {
    // A failed write of the last line takes precedence over the outcome: the caller gets the
    // error, not the success flag.
    if (Status written = write_end(output_, tally); !written) return written.error();
    return tally.run_passed();
}

CrashEnding JsonFormatter::crash_ending(std::span<const CompletedTest> running,
                                        const RunTally& tally) const {
    // The statuses can be dropped because the output that written_ending supplies only collects
    // text and places, and its writes report success. Nothing reaches output_ here, so asking for
    // an ending after every event leaves the live stream alone.
    return written_ending([&](Output& out) {
        for (const CompletedTest& test : running) (void)write_result(out, test);
        (void)write_end(out, tally);
    });
}

Status JsonFormatter::write_result(Output& out, const CompletedTest& completed) const {
    const TestEntry& entry = completed.entry;
    const TestOutcome& outcome = completed.outcome;
    const std::string& output = completed.output;
    // A benchmark has its own set of members, without "event", "exec_time" or "stdout", so it
    // leaves before the common line is begun.
    if (outcome.kind == TestOutcome::Kind::bench) {
        return out.write(bench_result_line(entry, outcome.bench));
    }
    JsonLine line;
    line.text("type", "test")
        .text("name", entry.desc.name)
        .text("event", result_word(outcome.kind));
    if (completed.exec_time) {
        line.floating("exec_time", duration_seconds(*completed.exec_time));
    }
    // A passed test shows its output only on request; every other kind that gets here shows
    // whatever it has.
    const bool show_stdout = show_output_ || outcome.kind != TestOutcome::Kind::ok;
    if (!output.empty() && show_stdout) {
        // For a large output this call has already written the members above, and the line then
        // holds just the closing quote. Members added below continue the same object.
        if (Status written = line.streamed_text("stdout", output, out); !written) {
            return written;
        }
    }
    switch (outcome.kind) {
        case TestOutcome::Kind::failed_with_message:
            if (!outcome.ended_by_fatal_reason) {
                line.text("message", outcome.message);
            } else if (Status written = line.fatal_reason("message", outcome.message, out);
                       !written) {
                return written;
            }
            break;
        case TestOutcome::Kind::ignored:
            // An ignored test without a message gets no member here, unlike in the listing.
            if (entry.desc.ignore_message) {
                line.text("message", *entry.desc.ignore_message);
            }
            break;
        case TestOutcome::Kind::time_limit_exceeded:
            line.text("reason", "time limit exceeded");
            break;
        case TestOutcome::Kind::ok:
        case TestOutcome::Kind::failed:
        case TestOutcome::Kind::bench:
            break;
    }
    // This is the whole line, or what is left of it after an early write.
    return out.write(line.finish());
}

Status JsonFormatter::write_end(Output& out, const RunTally& tally) {
    JsonLine line;
    line.text("type", "suite")
        .text("event", tally.run_passed() ? "ok" : "failed")
        .integer("passed", tally.passed)
        .integer("failed", tally.failed)
        .integer("ignored", tally.ignored)
        .integer("measured", tally.measured)
        .integer("filtered_out", tally.filtered_out);
    if (tally.suite_time && !tally.suite_time_at_fatal_end) {
        line.floating("exec_time", duration_seconds(*tally.suite_time));
    } else if (tally.suite_time) {
        // Leaves the line empty, so the final write adds just the closing brace and line feed.
        if (Status written = line.run_time("exec_time", duration_seconds(*tally.suite_time), out);
            !written)
            return written;
    }
    return out.write(line.finish());
}

}  // namespace harness
