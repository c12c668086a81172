// Recording failed checks: a report at once, then a failure of the test (or of the run) that
// the test's end turns into its verdict.

#include "execution/failed_checks.hpp"

#include <atomic>

#include "core/failure_texts.hpp"
#include "core/notes.hpp"
#include "core/panic_report.hpp"
#include "execution/late_failures.hpp"
#include "execution/test_context.hpp"
#include "harness/check.hpp"

namespace harness {
namespace {

// Counts for the whole process; atomic because several threads without a test can fail checks at
// once.
std::atomic<std::size_t> g_failed_outside_tests{0};

void record(std::string text, SourceLocation location) {
    // The notes are joined once, so the report and the test's stored failure carry the same text.
    const std::string noted = with_notes(std::move(text));
    write_check_report(noted, PanicLocation::from(location));
    if (SharedTestContext context = current_test_context()) {
        // False means the context did not take the failure, which is then reported as late under
        // the test's name.
        if (!context->record_failed_check(noted)) report_late_failure(context->name());
    } else
        g_failed_outside_tests.fetch_add(1);
}

}  // namespace

std::size_t checks_failed_outside_tests() {
    return g_failed_outside_tests.load();
}

std::string failed_outside_tests_line(std::size_t count) {
    return "error: " + std::to_string(count) + (count == 1 ? " check" : " checks") +
           " failed on threads that belong to no test\n";
}

void check_failed(std::string_view message, SourceLocation location) {
    record(std::string(message), location);
}

namespace detail {

// A panic unwinds out of here, so nothing below it runs. A warning is reported with its notes but
// not recorded, so it fails neither test nor run. Otherwise the failure is recorded and the caller
// continues.
void fail(OnFailure on_failure, std::string text, SourceLocation location) {
    if (on_failure == OnFailure::panic) panic(std::move(text), location);
    if (on_failure == OnFailure::warn) {
        write_warning_report(with_notes(std::move(text)), PanicLocation::from(location));
        return;
    }
    record(std::move(text), location);
}

// The kind selects only the heading, as the values arrive already formatted. For ulps with the
// message "mean", the heading ends in "tolerance ulps` failed: mean" and near_tail supplies the
// rest.
std::string near_text(const std::string& left, const std::string& right,
                      const std::string& tolerance, Tolerance kind,
                      std::optional<std::string_view> message) {
    std::string text;
    switch (kind) {
        case Tolerance::absolute:
            text = "assertion `|left - right| <= tolerance` failed";
            break;
        case Tolerance::relative:
            text = "assertion `|left - right| <= tolerance * max(|left|, |right|)` failed";
            break;
        case Tolerance::ulps:
            text = "assertion `|left - right| <= tolerance ulps` failed";
            break;
    }
    if (message) text += ": " + std::string(*message);
    return text + near_tail(left, right, tolerance);
}

}  // namespace detail
}  // namespace harness
