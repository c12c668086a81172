#pragma once
// What every thread that spawn_thread starts does first and last, whatever the system: the
// system's own start routine hands over to run_thread_root.

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace harness::platform {

// Shared by the handle and the running thread, inside the system's JoinHandle::State.
struct ThreadStart {
    std::optional<std::string> name;
    std::function<void()> body;
    std::atomic<bool> panicked{false};
};

// Runs on the new thread: records its name for current_thread_name() and gives it to the
// system through `name_for_system`, prepares the thread for overflow reports, then runs the
// body, which is released when it ends. An exception escaping the body marks the thread
// panicked; thread cancellation's unwind goes on to end the thread.
void run_thread_root(ThreadStart& start, void (*name_for_system)(const std::string& name));

// The name that run_thread_root recorded on the calling thread; null on other threads.
const std::string* spawned_thread_name();

}  // namespace harness::platform
