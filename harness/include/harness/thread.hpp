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

#include <functional>
#include <memory>

namespace harness {

class Thread {
  public:
    Thread(Thread&&) noexcept;
    Thread& operator=(Thread&&) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    ~Thread();  // detaches when not joined

    // Waits for the thread to end; true when it ended by a panic (or another exception).
    // Panics when the thread was already joined. A panic in the thread does not fail the test
    // by itself (its report lands in the test's output): the test decides, from this answer.
    [[nodiscard]] bool join();

  private:
    struct Handle;
    explicit Thread(std::unique_ptr<Handle> handle);
    friend Thread spawn(std::function<void()> body);

    std::unique_ptr<Handle> handle_;
};

// Starts `body` on a new unnamed thread with the caller's output capture. Panics when the
// system refuses the thread.
Thread spawn(std::function<void()> body);

}  // namespace harness
