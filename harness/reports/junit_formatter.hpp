#pragma once
// The JUnit XML report: one document on one line, for continuous-integration tools.
//
//   harness::JunitFormatter formatter(output, options);
//   formatter.run_start(n, seed);   // the XML declaration only
//   formatter.result(...);          // stored, nothing written
//   formatter.run_finish(tally);    // the whole body, then one line feed
//
// The suite element carries the totals, so every result is kept until run finish, which
// writes the body in one pass and empties the list. A result keeps a view of its output, which
// the caller keeps unchanged until run finish; the output is escaped and written in pieces.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/descriptor.hpp"
#include "options/run_options.hpp"
#include "reports/formatter.hpp"
#include "reports/output.hpp"

namespace harness {

// The class name given to a unit test whose name has no "::", standing for the top level of
// the test program.
inline constexpr std::string_view kRootClassName = "tests";

struct JunitCaseName {
    std::string class_name;
    std::string name;
};

// The class name and name of a test case, by the test's kind:
// - unit: split at every "::"; the class name is every part but the last joined again with
//   "::" (a::b::c gives a::b and c), or kRootClassName for a name without "::";
// - doctest: split at the first " - ", both sides trimmed of white space; a name without the
//   separator gets kRootClassName and the whole trimmed name;
// - integration: "integration" and the whole name; unknown: "unknown" and the whole name.
JunitCaseName junit_case_name(const TestDescriptor& desc);

class JunitFormatter final : public ReportFormatter {
  public:
    // `output` and `options` must outlive the formatter.
    JunitFormatter(Output& output, const RunOptions& options);

    // A listing never uses this style; these write nothing.
    Status discovery_start() override;
    Status test_discovered(const TestDescriptor& desc, std::string_view kind_word) override;
    Status discovery_finish(const ListingCounts& counts) override;

    Status run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    Status test_start(const TestEntry& entry) override;
    Status timeout_notice(const TestEntry& entry) override;
    Status result(const TestEntry& entry, const TestOutcome& outcome,
                  std::optional<std::chrono::nanoseconds> exec_time, std::string_view output,
                  const RunTally& tally) override;
    Result<bool> run_finish(const RunTally& tally) override;

  private:
    struct StoredResult {
        TestDescriptor desc;
        TestOutcome outcome;
        std::chrono::nanoseconds exec_time;  // zero when the result carried none
        std::string_view output;
    };

    // The testcase element of one result; nothing for an ignored test.
    Status write_testcase(const StoredResult& stored);

    Output& output_;
    const RunOptions& options_;
    std::vector<StoredResult> results_;
};

}  // namespace harness
