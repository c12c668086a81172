/*
 * Keeps a process-wide count of late failures and a list of the tests they came from. Each report
 * updates both, then writes its line to standard error.
 */
#include "execution/late_failures.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/environment.hpp"

namespace harness {
namespace {

std::atomic<std::size_t> g_late_failures{0};
std::mutex g_names_mutex;
std::vector<std::string> g_late_failed_tests;  // REQUIRES: g_names_mutex held

}  // namespace

void report_late_failure(std::string_view test_name) {
    {
        const std::lock_guard<std::mutex> hold(g_names_mutex);
        // Three late failures of one test add 3 to the count but one name here.
        if (std::find(g_late_failed_tests.begin(), g_late_failed_tests.end(), test_name) ==
            g_late_failed_tests.end())
            g_late_failed_tests.emplace_back(test_name);
    }
    // Counted after the name is stored, so whoever sees the count rise also finds the name.
    g_late_failures.fetch_add(1);
    static_cast<void>(platform::write_stderr(late_failure_line(test_name)));
}

std::size_t late_failures() {
    return g_late_failures.load();
}

std::vector<std::string> late_failed_tests() {
    const std::lock_guard<std::mutex> hold(g_names_mutex);
    return g_late_failed_tests;
}

std::string late_failure_line(std::string_view test_name) {
    return "error: a thread of the test '" + std::string(test_name) +
           "' failed after the test ended\n";
}

}  // namespace harness
