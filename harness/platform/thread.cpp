// The portable part of the threads unit: the root of every spawned thread.

#include <utility>

#include "platform/forced_unwind.hpp"
#include "platform/stack_overflow.hpp"
#include "platform/thread_root.hpp"

namespace harness::platform {
namespace {

// Points into the ThreadStart of the thread that runs it; the thread holds it to its end.
thread_local const std::string* t_spawned_thread_name = nullptr;

}  // namespace

void run_thread_root(ThreadStart& start, void (*name_for_system)(const std::string& name)) {
    // Moved out so that what the body holds is released when the thread ends, not when the
    // last handle goes.
    std::function<void()> body = std::move(start.body);
    if (start.name) {
        t_spawned_thread_name = &*start.name;
        name_for_system(*start.name);
    }
    prepare_thread_for_overflow_reports();
    try {
        body();
    } catch (ForcedUnwind&) {
        // Thread cancellation unwinds with this; it must go on to end the thread.
        start.panicked = true;
        throw;
    } catch (...) {
        start.panicked = true;
    }
}

const std::string* spawned_thread_name() {
    return t_spawned_thread_name;
}

}  // namespace harness::platform
