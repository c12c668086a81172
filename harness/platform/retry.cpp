/*
 * A loop of attempt, deadline check and nap, timed by the monotonic clock.
 */
#include "platform/retry.hpp"

#include "platform/clock.hpp"

namespace harness::platform {

Status retry_for(std::chrono::milliseconds patience, std::chrono::milliseconds nap,
                 const std::function<Status()>& attempt) {
    const Instant deadline = monotonic_now() + patience;
    while (true) {
        Status result = attempt();
        if (result || monotonic_now() >= deadline) return result;
        // The nap is not shortened to the time left, so the last attempt may start after the
        // deadline.
        sleep_ms(static_cast<std::uint64_t>(nap.count()));
    }
}

}  // namespace harness::platform
