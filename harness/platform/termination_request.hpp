#pragma once
// A request from outside to end the process: SIGINT, SIGTERM or SIGHUP on POSIX (Ctrl-C, a CI
// timeout, a closed terminal); Ctrl-C, Ctrl-Break, a closed console, a log-off or a shut-down
// on Windows. Portable interface; termination_request_posix.cpp and
// termination_request_windows.cpp implement it.
//
//   platform::on_termination_request(&clean_up);  // the first call wins; later ones do nothing
//
// When a request arrives, `cleanup` runs once, on a thread of its own (never inside a signal
// handler, so it may allocate, lock and remove files), and then the process ends as the request
// asks: on POSIX by the same signal with its default action, on Windows by the system's default
// handling of the event. A signal that the process ignored when the call was made stays
// ignored.

namespace harness::platform {

void on_termination_request(void (*cleanup)());

// For exit_now(): once a request has arrived, the process ends by the request and not by an
// exit status that another thread chose meanwhile, so this then never returns.
void hold_exit_while_terminating();

}  // namespace harness::platform
