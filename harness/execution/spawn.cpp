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
    auto counted = std::make_shared<RunningThread>();
    auto started =
        platform::spawn_thread({}, [capture = current_capture(), context = current_test_context(),
                                    body = std::move(body), counted]() mutable {
            const RunningThread running = std::move(*counted);
            set_current_capture(std::move(capture));
            set_current_test_context(context);
            try {
                body();
            } catch (...) {
                if (context && context->ended()) report_late_failure(context->name());
                throw;
            }
        });
    if (!started) panic("failed to spawn thread: " + started.error().display_form());
    return Thread(std::make_unique<Thread::Handle>(Thread::Handle{std::move(*started)}));
}

}  // namespace harness
