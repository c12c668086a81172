#pragma once
// The JSON event stream: one JSON object per line for every run and listing event, for a
// program to read while the run goes on.
//
//   harness::JsonFormatter formatter({.output = output});
//   formatter.run_start(1, std::nullopt);  // { "type": "suite", "event": "started", ... }
//
// Each event is built whole and written with one write call, line feed included, so output
// that a test writes with capture off can land between lines but never inside one. The one
// exception is a result whose captured output is larger than platform::kDecodingPieceBytes: that
// line is written in pieces as the output is escaped, so that it is never held whole a second time
// (with capture on, only threads the test started outside the harness write to the console).
// The formatter never flushes and never colours, and keeps no state between calls.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "reports/formatter.hpp"
#include "reports/output.hpp"

namespace harness {

class JsonFormatter final : public ReportFormatter {
  public:
    explicit JsonFormatter(const FormatterConfig& config);

    Status discovery_start() override;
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
    Status write_result(Output& out, const CompletedTest& completed) const;
    static Status write_end(Output& out, const RunTally& tally);

    Output& output_;
    bool show_output_;
};

}  // namespace harness
