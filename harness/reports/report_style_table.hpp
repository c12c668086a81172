#pragma once
// The table of report styles (its row type is in options/report_style_row.hpp): the command
// line, its usage text, the formatter factory and the run all read these rows. A new style is
// its formatter's file pair and one row here.

#include "options/report_style_row.hpp"

namespace harness {

// The rows, the default first.
ReportStyles report_styles();

}  // namespace harness
