#pragma once
// Two made-up report styles for the tests of the command line and the usage text, so that they
// follow the rows they are given and pin no list of the real styles (the reports folder's table
// is checked against the usage text beside it): a default one, and an unstable quiet document
// that does not list.

#include <array>

#include "options/report_style_row.hpp"

namespace harness::test_support {

inline constexpr std::array<ReportStyle, 2> kFakeStyleRows{{
    {.name = "lines", .description = "Print a line per test"},
    {.name = "doc",
     .description = "Output a document",
     .unstable = true,
     .quiet = true,
     .document = true,
     .lists = false},
}};

inline constexpr ReportStyles kFakeStyles{kFakeStyleRows};

}  // namespace harness::test_support
