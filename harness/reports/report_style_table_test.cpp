#include "reports/report_style_table.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "execution/fatal_report.hpp"
#include "options/usage_text.hpp"
#include "reports/formatter.hpp"
#include "reports/outputs_for_tests.hpp"
#include "reports/report_builders_for_tests.hpp"

namespace harness {
namespace {

// The usage text offers every row, in the table's order, each with its own line, and names the
// style that -q chooses.
TEST(ReportStyleTableTest, TheUsageTextShowsEveryRow) {
    const ReportStyles styles = report_styles();
    const std::string usage = usage_text({}, styles);
    std::string hint;
    std::string lines = "                        Configure formatting of output:\n";
    for (const ReportStyle& style : styles) {
        hint += (hint.empty() ? "" : "|") + std::string(style.name);
        lines += "                        " + std::string(style.name) + " = " +
                 std::string(style.description) + (&style == &styles.back() ? "\n" : ";\n");
    }
    EXPECT_NE(usage.find("\n        --format " + hint + "\n" + lines), std::string::npos) << usage;
    EXPECT_NE(usage.find("Alias to --format=" + std::string(quiet_style(styles).name) + "\n"),
              std::string::npos);
}

TEST(ReportStyleTableTest, EveryStyleMakesAFormatterThatJudgesTheTally) {
    StringOutput output;
    RunTally failing;
    failing.failed = 1;
    for (const ReportStyle& style : report_styles()) {
        ASSERT_NE(style.make, nullptr) << style.name;
        const std::unique_ptr<ReportFormatter> formatter = style.make({.output = output});
        ASSERT_NE(formatter, nullptr) << style.name;
        const Result<bool> success = formatter->run_finish(failing);
        ASSERT_TRUE(success.ok()) << style.name;
        EXPECT_FALSE(*success) << style.name;
    }
}

// A crashed run ends as the run would have ended had its running tests failed: the crash
// ending of a formatter that saw part of a run is what a twin that saw the same events then
// writes for the running tests' results and the run's end. At one thread and at several, with
// results before the crash (one with a long output) and tests still running.
TEST(ReportStyleTableTest, EveryStyleEndsACrashedRunAsItsRunWouldEnd) {
    using namespace std::chrono_literals;
    using test_support::completed_test;
    using test_support::entry_named;
    using test_support::outcome_of;
    const std::string long_output = test_support::large_output();
    const std::vector<CompletedTest> before = {
        completed_test(entry_named("a::passes"), outcome_of(TestOutcome::Kind::ok), 1ms, ""),
        completed_test(entry_named("fails"), outcome_of(TestOutcome::Kind::failed), 2ms,
                       long_output),
        completed_test(entry_named("b::passes"), outcome_of(TestOutcome::Kind::ok), 3ms, ""),
    };
    for (const ReportStyle& style : report_styles()) {
        for (const bool parallel : {false, true}) {
            SCOPED_TRACE(std::string(style.name) + (parallel ? " parallel" : " serial"));
            StringOutput crashed_output;
            StringOutput ended_output;
            const FormatterConfig crashed_config{.output = crashed_output, .parallel = parallel};
            const FormatterConfig ended_config{.output = ended_output, .parallel = parallel};
            const std::unique_ptr<ReportFormatter> crashed = style.make(crashed_config);
            const std::unique_ptr<ReportFormatter> ended = style.make(ended_config);
            RunTally tally;
            tally.total = 6;
            std::vector<CompletedTest> running;
            for (ReportFormatter* formatter : {crashed.get(), ended.get()}) {
                ASSERT_TRUE(formatter->run_start(tally.total, std::nullopt));
                for (const CompletedTest& test : before) {
                    ASSERT_TRUE(formatter->test_start(test.entry));
                    ASSERT_TRUE(formatter->result(test));
                }
            }
            for (const CompletedTest& test : before) tally.record(CompletedTest(test));
            // The first crash ending makes the stored results' texts; a later one shares them.
            (void)crashed->crash_ending(running, tally);
            for (const std::string_view name : {"runs::first", "runs::second"}) {
                running.push_back(completed_test(
                    entry_named(name), test_support::ended_by_fatal_reason(), std::nullopt, ""));
                tally.record(CompletedTest(running.back()));
            }
            tally.suite_time = 1s;
            const std::string shown = crashed_output.text();
            const CrashEnding ending = crashed->crash_ending(running, tally);
            EXPECT_EQ(crashed_output.text(), shown) << "a crash ending writes nothing";
            for (const CompletedTest& test : running) ASSERT_TRUE(ended->result(test));
            ASSERT_TRUE(ended->run_finish(tally).ok());
            EXPECT_EQ(shown + test_support::ending_text(ending), ended_output.text());
        }
    }
}

}  // namespace
}  // namespace harness
