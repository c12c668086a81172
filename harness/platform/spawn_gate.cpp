/*
 * One flag under one mutex, set once and never cleared, decides whether a pass is given; the pass
 * is the held lock itself.
 */
#include "platform/spawn_gate.hpp"

namespace harness::platform {

namespace {

struct SpawnGate {
    std::mutex mutex;
    bool closed = false;
};

SpawnGate& spawn_gate() {
    static SpawnGate gate;
    return gate;
}

}  // namespace

std::optional<std::unique_lock<std::mutex>> spawn_pass() {
    std::unique_lock lock(spawn_gate().mutex);
    if (spawn_gate().closed) return std::nullopt;
    // The lock moves out still held, so close_spawn_gate() blocks until the caller drops it.
    return lock;
}

void close_spawn_gate() {
    std::lock_guard lock(spawn_gate().mutex);
    spawn_gate().closed = true;
}

Error spawn_gate_closed_error() {
    return Error::with_message(ErrorKind::Interrupted, "the process is ending");
}

}  // namespace harness::platform
