/*
 * Builds the lines that the console styles print and writes them through a writer that remembers
 * its first failure. The text functions turn descriptors, entries, outcomes and durations into
 * strings and touch no stream. The section and summary functions join such text and hand it to a
 * ConsoleWriter, which passes the pieces to its Output in call order. They return nothing, so a
 * caller learns of a failed write from the writer's status() afterwards.
 */
#include "reports/console_sections.hpp"

#include <algorithm>
#include <cstdio>

namespace harness {

// The first error sticks: once status_ holds a failure, neither a later success nor a later error
// replaces it.
void ConsoleWriter::keep(Status status) {
    if (status_ && !status) status_ = std::move(status);
}

void ConsoleWriter::write(std::string_view text) {
    if (!status_) return;
    keep(output_.write(text));
    if (status_) keep(output_.flush());
}

void ConsoleWriter::write_captured(std::string_view bytes) {
    if (status_) keep(output_.write_captured(bytes));
}

void ConsoleWriter::write_fatal_reason(std::string_view stand_in) {
    if (status_) keep(output_.write_fatal_reason(stand_in));
    if (status_) keep(output_.flush());
}

void ConsoleWriter::write_run_time(CapturedForm form, std::string_view stand_in) {
    if (status_) keep(output_.write_run_time(form, stand_in));
    if (status_) keep(output_.flush());
}

void ConsoleWriter::write_coloured(std::string_view word, Colour colour) {
    if (!use_colour_) {
        write(word);
        return;
    }
    if (!status_) return;
    // Goes to output_ directly instead of through write(), so that the one flush comes after the
    // colour has been reset.
    keep(output_.set_colour(colour));
    if (status_) keep(output_.write(word));
    if (status_) keep(output_.reset_colour());
    if (status_) keep(output_.flush());
}

CrashEnding console_ending(const std::function<void(ConsoleWriter&)>& write) {
    return written_ending([&](Output& output) {
        ConsoleWriter out(output, false);
        write(out);
    });
}

// Benchmarks of 5 and 8 bytes give 8, even beside a plain test whose name has 20. Without
// benchmarks each key is 0, so the result is the length of the last test's name, not of the
// longest. An empty list gives 0.
std::size_t name_width(TestList tests) {
    const TestDescriptor* widest = nullptr;
    std::size_t widest_key = 0;
    for (const TestDescriptor* test : tests) {
        const std::size_t key = test->test_fn.is_bench() ? test->name.size() : 0;
        if (widest == nullptr || key >= widest_key) {
            widest = test;
            widest_key = key;
        }
    }
    return widest == nullptr ? 0 : widest->name.size();
}

std::string padded_name(const TestEntry& entry, std::size_t width) {
    std::string name(entry.desc.name);
    // The size check also keeps the unsigned subtraction from wrapping; a name longer than the
    // width stays whole.
    if (entry.pad_on_right && name.size() < width) name.append(width - name.size(), ' ');
    return name;
}

std::string run_header_text(std::size_t count, std::optional<std::uint64_t> shuffle_seed) {
    std::string text = "\nrunning " + std::to_string(count) + (count == 1 ? " test" : " tests");
    if (shuffle_seed) text += " (shuffle seed: " + std::to_string(*shuffle_seed) + ")";
    return text + "\n";
}

namespace {

// The first match wins, so a test that should panic and may also fail shows "should panic". An
// ignored test shows no mode, whatever else is set.
std::string_view mode_of(const TestDescriptor& desc) {
    if (desc.ignore) return {};
    if (desc.should_panic.wanted()) return "should panic";
    if (desc.may_fail) return "may fail";
    if (desc.should_fail) return "should fail";
    if (desc.compile_fail) return "compile fail";
    if (desc.compile_only) return "compile";
    return {};
}

}  // namespace

// The mode follows the padding: "ab" padded to 4 with a mode gives "test ab   - should panic ...
// ".
std::string test_name_text(const TestEntry& entry, std::size_t width) {
    std::string text = "test " + padded_name(entry, width);
    if (const std::string_view mode = mode_of(entry.desc); !mode.empty()) {
        text += " - ";
        text += mode;
    }
    return text + " ... ";
}

std::string timeout_notice_text(const TestEntry& entry) {
    return "test " + std::string(entry.desc.name) + " has been running for over 60 seconds\n";
}

std::string discovered_text(const TestDescriptor& desc, std::string_view kind_word) {
    std::string text = std::string(desc.name) + ": " + std::string(kind_word);
    if (!desc.tags.empty()) text += " " + std::string(desc.tags);
    return text + "\n";
}

// One test and no benchmarks give "\n1 test, 0 benchmarks\n"; with both counts 0 the leading empty
// line is dropped.
std::string discovery_summary_text(std::size_t tests, std::size_t benchmarks) {
    const auto part = [](std::size_t count, const char* noun) {
        return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
    };
    const std::string lead = tests != 0 || benchmarks != 0 ? "\n" : "";
    return lead + part(tests, "test") + ", " + part(benchmarks, "benchmark") + "\n";
}

OutcomeWord outcome_word(const TestEntry& entry, const TestOutcome& outcome) {
    switch (outcome.kind) {
        case TestOutcome::Kind::ok:
            return {"ok", Colour::green};
        case TestOutcome::Kind::failed:
        case TestOutcome::Kind::failed_with_message:
            return {"FAILED", Colour::red};
        case TestOutcome::Kind::ignored:
            if (entry.desc.ignore_message) {
                return {"ignored, " + std::string(*entry.desc.ignore_message), Colour::yellow};
            }
            return {"ignored", Colour::yellow};
        case TestOutcome::Kind::bench:
            return {"bench", Colour::cyan};
        case TestOutcome::Kind::time_limit_exceeded:
            return {"FAILED (time limit exceeded)", Colour::red};
    }
    // Reached just for a kind outside the enumerators above, which is then shown as a failure.
    return {"FAILED", Colour::red};
}

// 1,500,000,000 ns with 2 decimals splits into 1 whole second and 500,000,000 ns, giving "1.50".
// snprintf returns the length the full text would need, so `decimals` must stay small enough for
// the buffer; the callers here pass 2 and 3.
std::string seconds_text(std::chrono::nanoseconds time, int decimals) {
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(time);
    const double seconds =
        static_cast<double>(whole.count()) + static_cast<double>((time - whole).count()) / 1e9;
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, seconds);
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string time_suffix_text(std::chrono::nanoseconds time) {
    return " <" + seconds_text(time, 3) + "s>";
}

// `notes` runs parallel to `tests` by index and may be shorter, or empty, when tests have no note.
void write_result_section(ConsoleWriter& out, std::string_view title,
                          const std::vector<ReportedTest>& tests,
                          const std::vector<FailureNote>& notes) {
    const std::string heading = "\n" + std::string(title) + ":\n";
    out.write(heading);
    const FailureNote none;
    // The explicit reference return type avoids copying a note on each call; `none` stands for a
    // missing one and must live as long as the lambda is used.
    const auto note_of = [&](std::size_t index) -> const FailureNote& {
        return index < notes.size() ? notes[index] : none;
    };
    const auto printed = [&](std::size_t index) {
        return !tests[index].output.empty() || !note_of(index).text.empty();
    };
    std::vector<std::string_view> names;
    bool any_printed = false;
    for (std::size_t i = 0; i < tests.size(); ++i) {
        // Taken before the skip below, so a test that printed nothing is still listed by name at
        // the end.
        names.push_back(tests[i].entry.desc.name);
        if (!printed(i)) continue;
        // One empty line separates the heading from the first block; when no block follows, it is
        // left out.
        if (!any_printed) out.write("\n");
        any_printed = true;
        out.write("---- " + std::string(tests[i].entry.desc.name) + " stdout ----\n");
        // Decoded and written piece by piece: a large output is never copied whole.
        out.write_captured(tests[i].output);
        out.write_captured(note_of(i).text);
        if (note_of(i).fatal_reason) out.write_fatal_reason(*note_of(i).fatal_reason);
        out.write("\n");
    }
    out.write(heading);
    // Sorts just the closing list; the output blocks above keep the order of `tests`. The views
    // point at the descriptors' names, so sorting copies no text.
    std::sort(names.begin(), names.end());
    for (std::string_view name : names) out.write("    " + std::string(name) + "\n");
}

void write_summary(ConsoleWriter& out, const RunTally& tally) {
    out.write("\ntest result: ");
    if (tally.run_passed()) {
        out.write_coloured("ok", Colour::green);
    } else {
        out.write_coloured("FAILED", Colour::red);
    }
    out.write(". " + std::to_string(tally.passed) + " passed; " + std::to_string(tally.failed) +
              " failed; " + std::to_string(tally.ignored) + " ignored; " +
              std::to_string(tally.measured) + " measured; " + std::to_string(tally.filtered_out) +
              " filtered out");
    // Without a suite time the whole "finished in" clause is left out, and the line ends after the
    // filtered count.
    if (tally.suite_time) {
        out.write("; finished in ");
        const std::string seconds = seconds_text(*tally.suite_time, 2);
        if (tally.suite_time_at_fatal_end)
            out.write_run_time(run_time_2_decimals_form, seconds);
        else
            out.write(seconds);
        out.write("s");
    }
    out.write("\n\n");
}

}  // namespace harness
