// The portable part of the processes unit: what the pipe ends do whatever the system.

#include <utility>

#include "platform/process.hpp"

namespace harness::platform {

PipeWriter& PipeWriter::operator=(PipeWriter&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

Result<std::optional<std::int32_t>> Child::wait_until(Instant deadline) {
    constexpr std::uint64_t kNapMs = 5;
    while (true) {
        auto exited = try_wait();
        if (!exited || exited->has_value() || monotonic_now() >= deadline) return exited;
        sleep_ms(kNapMs);
    }
}

PipeReader& PipeReader::operator=(PipeReader&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

}  // namespace harness::platform
