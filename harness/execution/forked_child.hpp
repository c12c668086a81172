#pragma once
// A test may fork. The child is a copy of the harness in the middle of a run, but it owns no
// part of the run's report: the parent writes the one report, and the child ends as it chooses
// (its exit status), or with the test's body (0 when the body returned, 101 when it panicked,
// with the panic's report on standard error).
//
//   remember_harness_process();          // once, in the process that runs the harness
//   if (in_forked_child()) ...           // any thread, also from a signal handler

#include "execution/settle_outcome.hpp"

namespace harness {

void remember_harness_process();

// True in a process forked from the harness's (by a test, or a library it calls).
bool in_forked_child();

// Ends a forked child whose test body has ended as `call` says. Does not return.
[[noreturn]] void end_forked_child(const CallOutcome& call);

}  // namespace harness
