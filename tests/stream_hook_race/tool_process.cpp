/*
 * Kills and reaps a started tool within a time bound, succeeding at once for a moved-from object
 * or an exited child.
 */
#include "tool_process.hpp"

#include "platform/clock.hpp"

namespace race_check {

namespace platform = harness::platform;

bool ToolProcess::end(std::chrono::milliseconds bound) {
    if (!child_ || child_->exited()) return true;
    static_cast<void>(child_->kill());
    const auto ended = child_->wait_until(platform::monotonic_now() + bound);
    return ended && ended->has_value();
}

}  // namespace race_check
