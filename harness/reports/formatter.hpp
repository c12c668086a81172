#pragma once
// The interface of the four report styles, its operations in the order they fire.
//
// A run calls run_start, then test_start and result per test (timeout_notice may come between
// them), then run_finish. A listing calls discovery_start, test_discovered per test and
// discovery_finish. Only the report driver and the listing call a formatter, on the main
// thread, so formatters need no locks. Every operation returns the status of its writes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/outcome.hpp"
#include "harness/result.hpp"
#include "reports/run_tally.hpp"

namespace harness {

struct ListingCounts {
    std::size_t tests = 0;
    std::size_t benchmarks = 0;
    std::size_t ignored = 0;
};

class ReportFormatter {
  public:
    virtual ~ReportFormatter() = default;
    virtual Status discovery_start() = 0;
    virtual Status test_discovered(const TestDescriptor& desc, std::string_view kind_word) = 0;
    virtual Status discovery_finish(const ListingCounts& counts) = 0;
    virtual Status run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) = 0;
    virtual Status test_start(const TestEntry& entry) = 0;
    virtual Status timeout_notice(const TestEntry& entry) = 0;
    virtual Status result(const TestEntry& entry, const TestOutcome& outcome,
                          std::optional<std::chrono::nanoseconds> exec_time,
                          std::string_view output, const RunTally& tally) = 0;
    // The success flag: true exactly when the tally's `failed` is 0.
    virtual Result<bool> run_finish(const RunTally& tally) = 0;
};

}  // namespace harness
