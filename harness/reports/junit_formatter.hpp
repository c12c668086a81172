#pragma once
// The JUnit XML report: one document on one line, for continuous-integration tools.
//
//   harness::JunitFormatter formatter({.output = output});
//   formatter.run_start(n, seed);   // the XML declaration only
//   formatter.result(...);          // stored, nothing written
//   formatter.run_finish(tally);    // the whole body, then one line feed
//
// The suite element carries the totals, so every result is kept until run finish, which
// writes the body in one pass and empties the list. The body is written as it is made, a large
// output escaped in pieces. A result keeps a long output as a view: its caller keeps the bytes
// in place until run finish (the report driver's tally holds them, moved, never copied).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/descriptor.hpp"
#include "reports/formatter.hpp"
#include "reports/output.hpp"
#include "reports/xml_element_writer.hpp"

namespace harness {

// The class name given to a unit test whose name has no "::", standing for the top level of
// the test program.
inline constexpr std::string_view kRootClassName = "tests";
// The failure of a test whose thread failed after the test had ended.
inline constexpr std::string_view kLateFailureMessage =
    "a thread of the test failed after the test ended";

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

// What the document for CI servers says of the run beside its results.
struct JunitRunFacts {
    std::string timestamp;  // iso_timestamp() of the run's start (junit_ci_parts.hpp)
    std::string host_name;
};

class JunitFormatter final : public ReportFormatter {
  public:
    // The document on standard output. A listing never uses this style; starts and time-outs
    // show nothing.
    explicit JunitFormatter(const FormatterConfig& config);
    // The document for CI servers (written to XML_OUTPUT_FILE), valid under the strict schemas
    // that CI tools check: each test's time as measured, a failure's first line as its message
    // and its whole text (captured output and note) as its content, class names from the
    // test's module (ci_case_name), a testcase with a skipped element for every ignored test,
    // the suite's time, timestamp and host, and the captured output of passing tests under
    // show_output in the suite's own system-out.
    JunitFormatter(const FormatterConfig& config, JunitRunFacts ci);

    Status run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    Status result(const CompletedTest& completed) override;
    Result<bool> run_finish(const RunTally& tally) override;
    // The document's body as run finish would write it: the suite's opening, the stored
    // results' elements (each made once, on the first ending after its result, and shared by
    // every later ending), the running tests' elements and the closing.
    CrashEnding crash_ending(std::span<const CompletedTest> running,
                             const RunTally& tally) const override;

  private:
    struct StoredResult {
        TestDescriptor desc;
        TestOutcome outcome;
        std::chrono::nanoseconds exec_time;  // zero when the result carried none
        std::string short_output;            // an output shorter than kViewedOutputBytes
        std::string_view output;             // a longer one, kept in the tally
        std::chrono::nanoseconds run_time;
        std::string panic_message;
    };
    static std::string_view output_of(const StoredResult& stored) {
        return stored.output.empty() ? std::string_view(stored.short_output) : stored.output;
    }

    static StoredResult stored_form(const CompletedTest& completed);
    // Marks failed each ok result of a test in `late_failed`; how many it marked.
    static std::size_t fail_late_failed(std::vector<StoredResult>& results,
                                        const std::vector<std::string>& late_failed);
    // The testcase element of one result; on standard output none for a test ignored by its
    // declaration.
    void write_testcase(XmlElementWriter& xml, const StoredResult& stored) const;
    void write_ci_testcase(XmlElementWriter& xml, const StoredResult& stored) const;
    // The document's body around `write_results`, which writes the testcase elements;
    // `successes` are the results whose output the CI document's suite shows (none in a crash
    // ending, which is about the failures).
    template <class WriteResults>
    void write_suite(XmlElementWriter& xml, const RunTally& tally, WriteResults write_results,
                     std::span<const StoredResult> successes) const;

    Output& output_;
    bool show_output_;
    std::optional<JunitRunFacts> ci_;
    std::vector<StoredResult> results_;
    std::size_t late_failed_ = 0;  // results that run_finish marked failed
    // The crash endings' elements of the first `ended_results_` stored results; made only
    // when an ending is asked for.
    mutable std::unique_ptr<ReportHistory> ended_results_history_;
    mutable std::size_t ended_results_ = 0;
};

}  // namespace harness
