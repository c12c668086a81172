#pragma once
// The default console report: a header, one line per test, the captured output of failed
// tests and a summary line.
//
//   running 1 test
//   test stream_and_hook_check_deliver_exactly_once ... ok
//
//   test result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; finished in 0.61s
//
// Every piece is flushed as soon as it is written, so progress shows while tests run. With
// `parallel` the whole test line is written by the result, since starts and results of
// different tests interleave.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "options/time_options.hpp"
#include "reports/console_sections.hpp"
#include "reports/formatter.hpp"
#include "reports/output.hpp"

namespace harness {

class PrettyFormatter final : public ReportFormatter {
  public:
    explicit PrettyFormatter(const FormatterConfig& config);

    Status test_discovered(const TestDescriptor& desc, std::string_view kind_word) override;
    Status discovery_finish(const ListingCounts& counts) override;
    Status run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    Status test_start(const TestEntry& entry) override;
    Status timeout_notice(const TestEntry& entry) override;
    Status result(const CompletedTest& completed) override;
    Result<bool> run_finish(const RunTally& tally) override;
    CrashEnding crash_ending(std::span<const CompletedTest> running,
                             const RunTally& tally) const override;

  private:
    void write_result(ConsoleWriter& out, const CompletedTest& completed) const;
    void write_time_suffix(ConsoleWriter& out, const TestEntry& entry,
                           std::chrono::nanoseconds time) const;
    void write_end(ConsoleWriter& out, const RunTally& tally) const;

    ConsoleWriter out_;
    bool parallel_;
    std::size_t name_width_;
    std::optional<TimeOptions> time_options_;
    bool show_output_;
};

}  // namespace harness
