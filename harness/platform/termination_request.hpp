#pragma once
// A request from outside to end the process: SIGINT, SIGTERM or SIGHUP on POSIX (Ctrl-C, a CI
// timeout, a closed terminal); Ctrl-C, Ctrl-Break, a closed console, a log-off or a shut-down
// on Windows. Portable interface; termination_request_posix.cpp and
// termination_request_windows.cpp implement it.
//
//   platform::on_termination_request(&clean_up);  // a second call with it does nothing
//
// When a request arrives, each cleanup runs once, the latest first (a test's own clean-up
// before the harness completes its report), on a thread of its own (never inside a signal
// handler, so it may allocate, lock and remove files), and then the process ends as the request
// asks: on POSIX by the same signal with its default action, on Windows with the status
// STATUS_CONTROL_C_EXIT, whatever the event. A signal that the process ignored when the first
// call was made stays ignored.

#include <cstddef>
#include <string_view>

namespace harness::platform {

// At most kMostTerminationCleanups distinct cleanups are kept; later ones are not.
inline constexpr std::size_t kMostTerminationCleanups = 8;

void on_termination_request(void (*cleanup)());

// While the cleanups run: the request's name, "SIGTERM", "SIGINT" or "SIGHUP" (on Windows:
// "SIGINT" for Ctrl-C, "SIGBREAK" for Ctrl-Break, "SIGTERM" for a closed console, a log-off or
// a shut-down). Empty before any request.
std::string_view termination_request_name();

// For the implementation files: keeps `cleanup` (false when it was kept already), and runs the
// kept ones, the latest first, for the request named `name`.
bool keep_termination_cleanup(void (*cleanup)());
void run_termination_cleanups(std::string_view name);

// For exit_now(): once a request has arrived, the process ends by the request and not by an
// exit status that another thread chose meanwhile, so this then never returns.
void hold_exit_while_terminating();

}  // namespace harness::platform
