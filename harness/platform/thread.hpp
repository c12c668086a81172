#pragma once
// Threads with a name and a stack size. Portable interface; thread_posix.cpp and
// thread_windows.cpp implement it.
//
//   auto handle = platform::spawn_thread({.name = "my_test", .stack_size = 2 << 20}, [] { ... });
//   if (!handle) { if (platform::is_resource_exhaustion(handle.error())) ...; }
//   bool panicked = handle->join();
//
// The full name is kept for reports (current_thread_name()); the OS gets the prefix it accepts.
// A JoinHandle released without join() detaches: the thread goes on.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "harness/result.hpp"

namespace harness::platform {

struct ThreadOptions {
    std::optional<std::string> name;        // absent: an unnamed thread
    std::optional<std::size_t> stack_size;  // absent: the platform's default
};

class JoinHandle {
  public:
    struct State;
    explicit JoinHandle(std::shared_ptr<State> state);
    JoinHandle(JoinHandle&&) noexcept;
    JoinHandle& operator=(JoinHandle&&) noexcept;
    JoinHandle(const JoinHandle&) = delete;
    JoinHandle& operator=(const JoinHandle&) = delete;
    ~JoinHandle();  // detaches when not joined

    // Waits for the thread; true when its body ended by an exception (a panic).
    bool join();

  private:
    std::shared_ptr<State> state_;
};

// Starts `body` on a new thread. An exception escaping `body` ends the thread and is
// reported by join() as a panic; it never terminates the process.
Result<JoinHandle> spawn_thread(ThreadOptions options, std::function<void()> body);

// True for a refusal because of a resource limit of the "would block" kind (EAGAIN).
bool is_resource_exhaustion(const Error& error);

// "main" on the process's first thread, the full name on a named thread spawned here,
// absent on any other thread.
std::optional<std::string_view> current_thread_name();

// The operating system's numeric id of the calling thread (gettid on Linux).
std::uint64_t current_thread_id();

}  // namespace harness::platform
