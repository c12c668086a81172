#pragma once
// What the pretty and terse reports share: writes that flush at once, coloured words, the
// test name, the outcome words, the result sections and the summary line.
//
//   ConsoleWriter out(output, use_colour);
//   out.write("test a ... ");
//   out.write_coloured("ok", Colour::green);   // set colour, "ok", reset, flush
//   return out.status();
//
// A ConsoleWriter stops writing after the first failed write and keeps that error, so a
// formatter operation writes its pieces one after another and returns status() at its end.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/outcome.hpp"
#include "harness/descriptor.hpp"
#include "harness/result.hpp"
#include "reports/crash_ending.hpp"
#include "reports/output.hpp"
#include "reports/run_tally.hpp"

namespace harness {

class ConsoleWriter {
  public:
    // `output` must outlive the writer. Without `use_colour` no colour is ever set.
    ConsoleWriter(Output& output, bool use_colour) : output_(output), use_colour_(use_colour) {}

    // The text, then a flush.
    void write(std::string_view text);
    // A test's captured output (Output::write_captured): each piece, then a flush.
    void write_captured(std::string_view bytes);
    // Output::write_fatal_reason, then a flush.
    void write_fatal_reason(std::string_view stand_in);
    // Output::write_run_time, then a flush.
    void write_run_time(CapturedForm form, std::string_view stand_in);
    // Set colour, the word, reset, flush; without colour the word and a flush.
    void write_coloured(std::string_view word, Colour colour);

    bool use_colour() const { return use_colour_; }
    // The first failed write's error, or success.
    const Status& status() const { return status_; }

  private:
    void keep(Status status);

    Output& output_;
    bool use_colour_;
    Status status_;
};

// The crash ending of a console style: what `write` writes through an uncoloured writer (see
// crash_ending.hpp).
CrashEnding console_ending(const std::function<void(ConsoleWriter&)>& write);

// The width benchmark names are padded to: the name length of the registered test whose
// key is greatest (the name length for a benchmark function, else 0), the last on ties.
std::size_t name_width(TestList tests);
// The name, padded with spaces to `width` bytes only when the entry asks for it.
std::string padded_name(const TestEntry& entry, std::size_t width);

// "\nrunning {count} test(s){ (shuffle seed: N)}\n".
std::string run_header_text(std::size_t count, std::optional<std::uint64_t> shuffle_seed);
// "test {name} ... " or "test {name} - {mode} ... " with the padded name.
std::string test_name_text(const TestEntry& entry, std::size_t width);
// "test {name} has been running for over 60 seconds\n".
std::string timeout_notice_text(const TestEntry& entry);
// "{name}: {kind word}\n", the listing line of both console styles.
std::string discovered_text(const TestDescriptor& desc, std::string_view kind_word);
// The closing line of a pretty listing, with the empty line before it when anything was listed.
std::string discovery_summary_text(std::size_t tests, std::size_t benchmarks);

// The coloured word the pretty report writes for an outcome ("ok", "FAILED", "bench", ...).
struct OutcomeWord {
    std::string text;
    Colour colour;
};
OutcomeWord outcome_word(const TestEntry& entry, const TestOutcome& outcome);

// Whole seconds plus nanoseconds / 1e9 with `decimals` decimals: "0.012", "1.50".
std::string seconds_text(std::chrono::nanoseconds time, int decimals);
// " <{seconds}s>" with 3 decimals.
std::string time_suffix_text(std::chrono::nanoseconds time);

// "\n{title}:\n", the output blocks of the entries that printed something, "\n{title}:\n"
// again and the names sorted byte-wise.
void write_result_section(ConsoleWriter& out, std::string_view title,
                          const std::vector<ReportedTest>& tests,
                          const std::vector<FailureNote>& notes = {});
// "\ntest result: ", the coloured verdict, the counters, the suite time and "\n\n".
void write_summary(ConsoleWriter& out, const RunTally& tally);

}  // namespace harness
