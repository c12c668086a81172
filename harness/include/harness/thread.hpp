#pragma once
// Threads started by a test, which write into the test's captured output.
//
//   harness::Thread reader = harness::spawn([&] { std::cout << "from the reader\n"; });
//   harness::assert_eq(reader.join(), false, "the reader must not panic");
//
// The new thread has no name (its panic reports say '<unnamed>') and inherits the output
// capture of the thread that starts it, so what it prints and its panic reports land in the
// starting test's output. It belongs to that test too: its failed checks fail the test, and
// harness::test_name() and harness::test_temp_dir() answer for it. A Thread released without join()
// is detached: the thread goes on, as a reader thread must when its test fails early.

#include <concepts>
#include <type_traits>
#include <utility>

namespace harness {

class Thread;

namespace detail {

// A thread's body of any type, owned: starting a thread needs no standard header beyond the
// ones above. The destructor frees the body unless it was moved into another ErasedBody, so
// the body is freed on every path, as static analysers see.
class ErasedBody {
  public:
    template <class Body>
    explicit ErasedBody(Body* body) noexcept
        : state_(body),
          run_([](void* state) { (*static_cast<Body*>(state))(); }),
          destroy_([](void* state) { delete static_cast<Body*>(state); }) {}
    ErasedBody(ErasedBody&& other) noexcept
        : state_(std::exchange(other.state_, nullptr)),
          run_(other.run_),
          destroy_(other.destroy_) {}
    ErasedBody& operator=(ErasedBody&&) = delete;
    ~ErasedBody() {
        if (state_) destroy_(state_);
    }

    void run() { run_(state_); }

  private:
    void* state_;
    void (*run_)(void* state);
    void (*destroy_)(void* state);
};

// Owns `body` from the call on, also when it panics.
Thread spawn_erased(ErasedBody body);

}  // namespace detail

class Thread {
  public:
    Thread(Thread&& other) noexcept;
    Thread& operator=(Thread&& other) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    ~Thread();  // detaches when not joined

    // Waits for the thread to end; true when it ended by a panic (or another exception).
    // Panics when the thread was already joined. A panic in the thread does not fail the test
    // by itself (its report lands in the test's output): the test decides, from this answer.
    [[nodiscard]] bool join();

  private:
    struct Handle;
    explicit Thread(Handle* handle);
    friend Thread detail::spawn_erased(detail::ErasedBody body);

    Handle* handle_;  // owned; null once joined or moved from
};

// Starts `body` on a new unnamed thread with the caller's output capture. Panics when the
// system refuses the thread.
template <class F>
requires std::invocable < std::decay_t<F>
& > Thread spawn(F&& body) {
    using Body = std::decay_t<F>;
    return detail::spawn_erased(detail::ErasedBody(new Body(std::forward<F>(body))));
}

}  // namespace harness
