#include "reports/listing.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.hpp"
#include "selection/select.hpp"

namespace harness {

Status list_tests(TestList tests, const RunOptions& options, ReportFormatter& formatter) {
    std::optional<platform::OutputFile> log;
    if (options.logfile) {
        auto created = platform::OutputFile::create_or_truncate(*options.logfile);
        if (!created) return created.error();
        log.emplace(std::move(*created));
    }
    if (Status started = formatter.discovery_start(); !started) return started;
    ListingCounts counts;
    for (const TestEntry& entry : select_tests(tests, options)) {
        const bool benchmark = entry.kind == EntryKind::bench;
        const std::string_view kind_word = benchmark ? "benchmark" : "test";
        ++(benchmark ? counts.benchmarks : counts.tests);
        if (entry.desc.ignore) ++counts.ignored;
        if (Status shown = formatter.test_discovered(entry.desc, kind_word); !shown) return shown;
        if (log) {
            const std::string line =
                std::string(kind_word) + " " + std::string(entry.desc.name) + "\n";
            if (Status written = log->write_all(line); !written) return written;
        }
    }
    return formatter.discovery_finish(counts);
}

}  // namespace harness
