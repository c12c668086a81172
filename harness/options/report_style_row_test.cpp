/*
 * Checks the text builders and the lookups against three made-up rows, so that the real styles can
 * change without touching these tests. Shorter tables are cut from the front of the same rows.
 */
#include "options/report_style_row.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace harness {
namespace {

// The quiet row is not the first, so finding it differs from falling back to the first row.
constexpr std::array<ReportStyle, 3> kRows{{
    {.name = "a", .description = "First"},
    {.name = "b", .description = "Second", .quiet = true},
    {.name = "c", .description = "Third"},
}};

TEST(ReportStyleRow, TheNamesAreJoinedAsTheUsageTextAndTheErrorsShowThem) {
    struct Case {
        std::size_t rows;
        std::string hint;
        std::string choices;
        std::string description;
    };
    const Case cases[] = {
        {1, "a", "a", "Configure formatting of output:\na = First\n"},
        {2, "a|b", "a or b", "Configure formatting of output:\na = First;\nb = Second\n"},
        {3, "a|b|c", "a, b or c",
         "Configure formatting of output:\na = First;\nb = Second;\nc = Third\n"},
    };
    for (const Case& c : cases) {
        // One, two and three rows cover a list without separators, one with only the last
        // separator, and one with both kinds.
        const ReportStyles styles = ReportStyles(kRows).first(c.rows);
        EXPECT_EQ(style_hint(styles), c.hint);
        EXPECT_EQ(style_choices(styles), c.choices);
        EXPECT_EQ(style_description(styles), c.description);
    }
}

TEST(ReportStyleRow, StylesAreFoundByTheirExactNameAndQuietFallsBackToTheFirst) {
    // Comparing addresses shows that the row itself is returned and not a copy.
    EXPECT_EQ(find_style(kRows, "b"), &kRows[1]);
    EXPECT_EQ(find_style(kRows, "B"), nullptr);
    EXPECT_EQ(find_style(kRows, ""), nullptr);
    EXPECT_EQ(&quiet_style(kRows), &kRows[1]);
    EXPECT_EQ(&quiet_style(ReportStyles(kRows).first(1)), &kRows[0]);
}

}  // namespace
}  // namespace harness
