#pragma once
// The interface of the report styles, its operations in the order they fire.
//
// A run calls run_start, then test_start and result per test (timeout_notice may come between
// them), then run_finish. A listing calls discovery_start, test_discovered per test and
// discovery_finish. Only the report driver and the listing call a formatter, on the main
// thread, so formatters need no locks. Every operation returns the status of its writes.
// When the run ends in a crash, the formatter that is running is asked for what it still has to
// write (crash_ending), after every event; see crash_ending.hpp.
// The output of a passing or failing result stays where it is, unchanged, until run_finish has
// returned (the driver moves it into the tally, and a moved long string keeps its bytes), so a
// style that writes outputs at the end may keep views of long ones instead of copies.
//
// Every operation does nothing unless a style overrides it, so a style writes only the events
// it shows:
//
//   class CountingFormatter final : public ReportFormatter {
//     public:
//       explicit CountingFormatter(const FormatterConfig& config) : out_(config.output) {}
//       Status result(const CompletedTest&) override { return out_.write("."); }
//     private:
//       Output& out_;
//   };

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/outcome.hpp"
#include "harness/result.hpp"
#include "options/time_options.hpp"
#include "reports/crash_ending.hpp"
#include "reports/output.hpp"
#include "reports/run_tally.hpp"

namespace harness {

struct ListingCounts {
    std::size_t tests = 0;
    std::size_t benchmarks = 0;
    std::size_t ignored = 0;
};

// What a style is made with, the same for every style; each reads what it needs.
//
//   PrettyFormatter formatter({.output = out, .use_colour = true, .name_width = 12});
struct FormatterConfig {
    Output& output;  // must outlive the formatter
    bool use_colour = false;
    // Starts and results of different tests interleave (more than one test thread).
    bool parallel = false;
    // The width test names are padded to: name_width() over the whole registered list.
    std::size_t name_width = 0;
    // Results carry a time suffix, coloured by these thresholds.
    std::optional<TimeOptions> time_options = std::nullopt;
    // The captured output of passed tests is shown too.
    bool show_output = false;
};

class ReportFormatter {
  public:
    virtual ~ReportFormatter() = default;

    virtual Status discovery_start() { return {}; }
    virtual Status test_discovered(const TestDescriptor&, std::string_view /*kind_word*/) {
        return {};
    }
    virtual Status discovery_finish(const ListingCounts&) { return {}; }

    virtual Status run_start(std::size_t /*test_count*/,
                             std::optional<std::uint64_t> /*shuffle_seed*/) {
        return {};
    }
    virtual Status test_start(const TestEntry&) { return {}; }
    virtual Status timeout_notice(const TestEntry&) { return {}; }
    virtual Status result(const CompletedTest&) { return {}; }
    // The success flag: the tally's run_passed().
    virtual Result<bool> run_finish(const RunTally& tally) { return tally.run_passed(); }

    // What the report still needs if the run ended now: the results of the `running` tests (each
    // failed by the fatal end's reason (kFatalReasonStandIn as its message, ended_by_fatal_reason
    // set), without time or output; an ignored one
    // ignored) and the run's end
    // for `tally`, which counts them already. The formatter is left as it was, so that the
    // next event and the next ending start from the same state; a style with an end of its
    // own overrides this.
    virtual CrashEnding crash_ending(std::span<const CompletedTest> /*running*/,
                                     const RunTally& /*tally*/) const {
        return {};
    }
};

}  // namespace harness
