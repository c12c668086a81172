#pragma once
// Two formatters fed with one run: the console's and a second document, such as the JUnit
// file that a CI runner asks for. The first error of either ends the call; the success flag
// is the first formatter's.

#include "reports/formatter.hpp"

namespace harness {

class TeeFormatter final : public ReportFormatter {
  public:
    // Both must outlive it.
    TeeFormatter(ReportFormatter& first, ReportFormatter& second)
        : first_(first), second_(second) {}

    Status discovery_start() override;
    Status test_discovered(const TestDescriptor& desc, std::string_view kind_word) override;
    Status discovery_finish(const ListingCounts& counts) override;
    Status run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    Status test_start(const TestEntry& entry) override;
    Status timeout_notice(const TestEntry& entry) override;
    Status result(const CompletedTest& completed) override;
    Result<bool> run_finish(const RunTally& tally) override;

  private:
    template <class Call>
    Status both(Call call) {
        if (Status first = call(first_); !first) return first;
        return call(second_);
    }

    ReportFormatter& first_;
    ReportFormatter& second_;
};

}  // namespace harness
