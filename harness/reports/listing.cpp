/*
 * Walks the selected entries once, handing each to the formatter and then to the log, while
 * tallying the counts that the closing formatter call receives.
 */
#include "reports/listing.hpp"

#include <string_view>

#include "reports/run_log.hpp"
#include "selection/select.hpp"

namespace harness {

Status list_tests(TestList tests, const RunOptions& options, ReportFormatter& formatter) {
    auto log = LogFile::open(options.logfile);
    if (!log) return log.error();
    if (Status started = formatter.discovery_start(); !started) return started;
    ListingCounts counts;
    for (const TestEntry& entry : select_tests(tests, options)) {
        const bool benchmark = entry.kind == EntryKind::bench;
        const std::string_view kind_word = benchmark ? "benchmark" : "test";
        ++(benchmark ? counts.benchmarks : counts.tests);
        // An ignored entry is also counted under its kind, so this figure overlaps the other two.
        if (entry.desc.ignore) ++counts.ignored;
        // The log line follows a successful formatter call, so a rejected entry is not logged.
        if (Status shown = formatter.test_discovered(entry.desc, kind_word); !shown) return shown;
        if (Status written = log->write(listing_log_line(kind_word, entry.desc.name)); !written)
            return written;
    }
    return formatter.discovery_finish(counts);
}

}  // namespace harness
