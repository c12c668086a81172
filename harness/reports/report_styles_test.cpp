/*
 * Checks the style table from two sides: its descriptive fields against the rows used by the
 * command line's tests, and its factories by building each formatter and finishing a failed run.
 */
#include "reports/report_styles.hpp"

#include <gtest/gtest.h>

#include "options/report_styles_for_tests.hpp"
#include "reports/formatter.hpp"

namespace harness {
namespace {

// The command line's tests read the rows without factories; they must be these rows.
TEST(ReportStylesTest, TheCommandLineTestsSeeTheseRows) {
    const ReportStyles styles = report_styles();
    // Must stop the test on a mismatch, since the loop indexes both tables with the same i.
    ASSERT_EQ(styles.size(), test_support::kStyles.size());
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const ReportStyle& row = test_support::kStyles[i];
        EXPECT_EQ(styles[i].name, row.name);
        EXPECT_EQ(styles[i].description, row.description) << row.name;
        EXPECT_EQ(styles[i].unstable, row.unstable) << row.name;
        EXPECT_EQ(styles[i].lists, row.lists) << row.name;
    }
}

TEST(ReportStylesTest, EveryStyleMakesAFormatterThatJudgesTheTally) {
    StringOutput output;
    RunTally failing;
    // One failure is enough for run_passed() to be false, so each formatter has to report false.
    failing.failed = 1;
    for (const ReportStyle& style : report_styles()) {
        ASSERT_NE(style.make, nullptr) << style.name;
        const std::unique_ptr<ReportFormatter> formatter = style.make({.output = output});
        ASSERT_NE(formatter, nullptr) << style.name;
        const Result<bool> success = formatter->run_finish(failing);
        // Separates an error while finishing from the verdict, which is read only once a value is
        // known to exist.
        ASSERT_TRUE(success.ok()) << style.name;
        EXPECT_FALSE(*success) << style.name;
    }
}

}  // namespace
}  // namespace harness
