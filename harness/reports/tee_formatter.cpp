/*
 * Passes each event to the first formatter and then to the second, with the same arguments. Apart
 * from run_finish, the calls here go through both(), which skips the second formatter when the
 * first returns an error.
 */
#include "reports/tee_formatter.hpp"

namespace harness {

Status TeeFormatter::discovery_start() {
    return both([](ReportFormatter& f) { return f.discovery_start(); });
}

Status TeeFormatter::test_discovered(const TestDescriptor& desc, std::string_view kind_word) {
    return both([&](ReportFormatter& f) { return f.test_discovered(desc, kind_word); });
}

Status TeeFormatter::discovery_finish(const ListingCounts& counts) {
    return both([&](ReportFormatter& f) { return f.discovery_finish(counts); });
}

Status TeeFormatter::run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    return both([&](ReportFormatter& f) { return f.run_start(test_count, shuffle_seed); });
}

Status TeeFormatter::test_start(const TestEntry& entry) {
    return both([&](ReportFormatter& f) { return f.test_start(entry); });
}

Status TeeFormatter::timeout_notice(const TestEntry& entry) {
    return both([&](ReportFormatter& f) { return f.timeout_notice(entry); });
}

Status TeeFormatter::result(const CompletedTest& completed) {
    return both([&](ReportFormatter& f) { return f.result(completed); });
}

// Written out because both() handles a Status, while this result also carries a verdict.
Result<bool> TeeFormatter::run_finish(const RunTally& tally) {
    Result<bool> success = first_.run_finish(tally);
    // Tests for an error, not for the verdict: a failed run, with the value false, still lets the
    // second formatter finish its document.
    if (!success) return success;
    if (Result<bool> second = second_.run_finish(tally); !second) return second.error();
    return success;
}

}  // namespace harness
