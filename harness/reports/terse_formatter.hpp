#pragma once
// The compact console report: one coloured mark per passed or ignored test, a line of its
// own per failed test, a progress count after every 87 marks, then the sections and the
// summary of the pretty report.
//
//   running 3 tests
//   ..
//   broken_test --- FAILED
//
// Terse never writes a time suffix. Every piece is flushed as soon as it is written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "reports/console_sections.hpp"
#include "reports/formatter.hpp"
#include "reports/output.hpp"

namespace harness {

class TerseFormatter final : public ReportFormatter {
  public:
    explicit TerseFormatter(const FormatterConfig& config);

    Status test_discovered(const TestDescriptor& desc, std::string_view kind_word) override;
    Status run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    Status test_start(const TestEntry& entry) override;
    Status timeout_notice(const TestEntry& entry) override;
    Status result(const CompletedTest& completed) override;
    Result<bool> run_finish(const RunTally& tally) override;
    // The running tests' lines go on from the marks and the count written so far.
    CrashEnding crash_ending(std::span<const CompletedTest> running,
                             const RunTally& tally) const override;

  private:
    struct Progress {
        std::size_t results = 0;  // results written so far, every outcome
        std::size_t column = 0;   // marks on the current line
        std::size_t total = 0;    // the count given to run_start
    };

    void write_result(ConsoleWriter& out, Progress& progress, const CompletedTest& completed) const;
    static void write_short_result(ConsoleWriter& out, Progress& progress, std::string_view mark,
                                   Colour colour);
    static void write_progress_marker(ConsoleWriter& out, Progress& progress);
    void write_end(ConsoleWriter& out, const Progress& progress, const RunTally& tally) const;

    ConsoleWriter out_;
    bool parallel_;
    std::size_t name_width_;
    bool show_output_;
    Progress progress_;
};

}  // namespace harness
