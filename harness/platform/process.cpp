// The portable part of the processes unit: what the pipe ends do and which commands can be
// started, whatever the system.

#include <utility>

#include "platform/process.hpp"

#include "platform/pipe_drain.hpp"

namespace harness::platform {

PipeWriter& PipeWriter::operator=(PipeWriter&& other) noexcept {
    // Without this test a self-move would close the very handle it is meant to keep.
    if (this != &other) {
        close();
        // The source is left with -1, so its destructor does not close the handle now owned here.
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

Result<DrainedOutput> drain(std::optional<PipeReader> out, std::optional<PipeReader> err) {
    std::optional<std::int32_t> unused;
    // With no child and no deadline, this returns only when both pipes have ended or an error
    // occurs.
    return drain_pipes(std::move(out), std::move(err), nullptr, unused, std::nullopt);
}

Result<FinishedChild> finish(Child& child, Instant deadline) {
    std::optional<std::int32_t> exit_code;
    auto output =
        drain_pipes(child.take_stdout(), child.take_stderr(), &child, exit_code, deadline);
    if (!output) return output.error();
    // With a child given, success means its exit was seen, so exit_code holds a value here.
    return FinishedChild{std::move(*output), *exit_code};
}

Result<std::optional<std::int32_t>> Child::wait_until(Instant deadline) {
    constexpr std::uint64_t kNapMs = 5;
    while (true) {
        auto exited = try_wait();
        // The child is asked before the clock is read, so even a deadline already past gets one
        // check, and an exit found then is still reported.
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

bool holds_a_nul_byte(const Command& command) {
    // The search covers the string's full length, past the point where c_str() would seem to end.
    auto has_nul = [](const std::string& text) { return text.find('\0') != std::string::npos; };
    if (has_nul(command.program)) return true;
    for (const std::string& argument : command.args)
        if (has_nul(argument)) return true;
    for (const auto& [name, value] : command.env)
        if (has_nul(name) || has_nul(value)) return true;
    return false;
}

}  // namespace harness::platform
