#pragma once
// The table of report styles (its row type is in options/report_styles.hpp): the command line,
// its usage text and the formatter factory all read these rows. A new style is its formatter's
// file pair and one row here.

#include "options/report_styles.hpp"

namespace harness {

// pretty (the default), terse, json, junit.
ReportStyles report_styles();

}  // namespace harness
