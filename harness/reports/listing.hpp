#pragma once
// Listing the selected tests instead of running them.

#include "harness/descriptor.hpp"
#include "harness/result.hpp"
#include "options/run_options.hpp"
#include "reports/formatter.hpp"

namespace harness {

// Creates the log file first when `options.logfile` is set, then drives `formatter` through
// discovery start, one test discovered per selected test and discovery finish, appending the
// listing log lines. Stops at the first I/O error and returns it.
Status list_tests(TestList tests, const RunOptions& options, ReportFormatter& formatter);

}  // namespace harness
