#include <utility>

#include "core/capture.hpp"
#include "harness/panic.hpp"
#include "harness/thread.hpp"
#include "platform/thread.hpp"

namespace harness {

struct Thread::Handle {
    platform::JoinHandle join_handle;
};

Thread::Thread(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
Thread::Thread(Thread&&) noexcept = default;
Thread& Thread::operator=(Thread&&) noexcept = default;
Thread::~Thread() = default;

bool Thread::join() {
    if (!handle_) panic("the thread was already joined");
    std::unique_ptr<Handle> handle = std::move(handle_);
    return handle->join_handle.join();
}

Thread spawn(std::function<void()> body) {
    auto started =
        platform::spawn_thread({}, [capture = current_capture(), body = std::move(body)]() mutable {
            set_current_capture(std::move(capture));
            body();
        });
    if (!started) panic("failed to spawn thread: " + started.error().display_form());
    return Thread(std::make_unique<Thread::Handle>(Thread::Handle{std::move(*started)}));
}

}  // namespace harness
