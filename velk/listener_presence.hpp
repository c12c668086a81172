#pragma once

// Whether an agent's listener process is still alive, so that `stop` can return only once the
// listener has ended: a caller that asks right after `stop` whether the listener has exited
// then gets its answer at once.
//
//     record_listener_process(dir);                        // by the listener, at start-up
//     wait_for_listener_end(dir, std::chrono::seconds(1));  // by stop, after the stop marker
//
// The listener is recorded by its process tag, so that a later process with the same id is
// never waited for; where the system gives no tag, nothing is recorded and waiting returns at
// once.

#include <chrono>

#include "state_dir.hpp"

namespace velk {

// Records the calling process as the agent's listener.
void record_listener_process(const AgentDir& dir);

// Returns once the recorded listener has ended (a process that has exited but is not yet
// reaped by its parent counts as ended), or when `bound` has passed.
void wait_for_listener_end(const AgentDir& dir, std::chrono::milliseconds bound);

}  // namespace velk
