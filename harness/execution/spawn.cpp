/*
 * Starts threads that carry on the spawner's output capture and test context, and gives the caller
 * a movable handle for joining them. Thread owns its Handle through a raw pointer, which is null
 * once it was moved from or joined. A body that throws after its test has ended is reported as a
 * late failure before the exception goes on.
 */
#include <memory>
#include <utility>

#include "core/capture.hpp"
#include "execution/late_failures.hpp"
#include "execution/process_end.hpp"
#include "execution/test_context.hpp"
#include "harness/panic.hpp"
#include "harness/thread.hpp"
#include "platform/thread.hpp"

namespace harness {

struct Thread::Handle {
    platform::JoinHandle join_handle;
};

Thread::Thread(Handle* handle) : handle_(handle) {}
Thread::Thread(Thread&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        delete handle_;
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

Thread::~Thread() {
    delete handle_;
}

bool Thread::join() {
    if (!handle_) panic("the thread was already joined");
    // Taking the handle out first makes a second join panic and frees it even if this one throws.
    const std::unique_ptr<Handle> handle(std::exchange(handle_, nullptr));
    return handle->join_handle.join();
}

Thread detail::spawn_erased(ErasedBody erased) {
    auto body = std::make_shared<ErasedBody>(std::move(erased));
    auto counted = std::make_shared<RunningThread>();
    // The capture list runs on the spawning thread; inside the body, the two current_ calls would
    // ask about the new thread instead.
    auto started =
        platform::spawn_thread({}, [capture = current_capture(), context = current_test_context(),
                                    body = std::move(body), counted]() mutable {
            // A local of the body, so it lasts through the catch block and ends with the body,
            // whoever still shares `counted`.
            const RunningThread running = std::move(*counted);
            set_current_capture(std::move(capture));
            set_current_test_context(context);
            try {
                body->run();
            } catch (...) {
                if (context && context->ended()) report_late_failure(context->name());
                throw;
            }
        });
    if (!started) panic("failed to spawn thread: " + started.error().display_form());
    return Thread(new Thread::Handle{std::move(*started)});
}

}  // namespace harness
