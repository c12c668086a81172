/*
 * Counts failures that arrive after their test has ended and writes a line to standard error for
 * each.
 */
#include "execution/late_failures.hpp"

#include <atomic>

#include "platform/environment.hpp"

namespace harness {
namespace {

std::atomic<std::size_t> g_late_failures{0};

}  // namespace

void report_late_failure(std::string_view test_name) {
    // Counted first, and the write's result is dropped, so a failed write still leaves the failure
    // in the count.
    g_late_failures.fetch_add(1);
    static_cast<void>(platform::write_stderr(late_failure_line(test_name)));
}

std::size_t late_failures() {
    return g_late_failures.load();
}

std::string late_failure_line(std::string_view test_name) {
    return "error: a thread of the test '" + std::string(test_name) +
           "' failed after the test ended\n";
}

}  // namespace harness
