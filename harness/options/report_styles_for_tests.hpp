#pragma once
// The report styles as the tests of the command line and the usage text see them: the rows of
// the reports folder's table without their factories, which this folder cannot make.

#include <array>

#include "options/report_styles.hpp"

namespace harness::test_support {

inline constexpr std::array<ReportStyle, 4> kStyleRows{{
    {.name = "pretty", .description = "Print verbose output"},
    {.name = "terse", .description = "Display one character per test"},
    {.name = "json", .description = "Output a json document", .unstable = true},
    {.name = "junit", .description = "Output a JUnit document", .unstable = true, .lists = false},
}};

inline constexpr ReportStyles kStyles{kStyleRows};

}  // namespace harness::test_support
