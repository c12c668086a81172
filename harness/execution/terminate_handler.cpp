#include "execution/terminate_handler.hpp"

#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>

#include "core/capture.hpp"
#include "core/panic_report.hpp"
#include "execution/running_tests.hpp"
#include "harness/panic.hpp"
#include "platform/environment.hpp"

namespace harness {
namespace {

std::terminate_handler g_previous_handler = nullptr;

// Whether the process ends because a panic could not unwind. The runtime does not always
// hand the exception to the handler (an optimised cleanup may call terminate directly); then
// an exception still in flight on a thread that panicked counts as that panic.
bool terminating_because_of_panic() {
    std::exception_ptr current = std::current_exception();
    if (!current) return std::uncaught_exceptions() > 0 && !last_panic_report().empty();
    try {
        std::rethrow_exception(current);
    } catch (const PanicUnwind&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The captured output without the last occurrence of the report, which goes to standard error
// on its own: the report is written once.
std::string without_last(std::string captured, const std::string& report) {
    const std::size_t at = report.empty() ? std::string::npos : captured.rfind(report);
    if (at != std::string::npos) captured.erase(at, report.size());
    return captured;
}

[[noreturn]] void on_unwind_failure() {
    {
        // Keeps the reports of other threads off both streams while this one is written.
        std::lock_guard<std::recursive_mutex> hold(panic_report_mutex());
        const bool panic = terminating_because_of_panic();
        if (SharedOutputBuffer capture = current_capture()) {
            set_current_capture(nullptr);
            const std::string report = panic ? last_panic_report() : std::string();
            // Taken, not copied: the run's fatal report, which follows the abort, then has no
            // captured output of this test left to show a second time. It goes where the
            // test's own prints would: standard error while standard output holds a document.
            if (!capture->is_poisoned())
                static_cast<void>(
                    platform::write_shared_stdout(without_last(take_capture(*capture), report)));
            if (panic) static_cast<void>(platform::write_stderr(report));
        } else if (panic) {
            // Its report is on standard error already; what is missing is the run's side.
            static_cast<void>(platform::write_stderr(outside_test_panic_line()));
        }
        if (!panic && g_previous_handler) g_previous_handler();
    }
    std::abort();
}

}  // namespace

std::string outside_test_panic_line() {
    return "error: a thread that belongs to no test panicked, which ends the process; tests "
           "running: " +
           running_test_names() + "\n";
}

void install_unwind_failure_handler() {
    static std::once_flag once;
    std::call_once(once, [] { g_previous_handler = std::set_terminate(on_unwind_failure); });
}

}  // namespace harness
