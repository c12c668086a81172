#pragma once
// A started tool process that the check never leaves behind: released before it was seen to
// exit (its step failed, or a panic unwinds past it), it is killed with everything it started
// and reaped, waiting at most kReapBound for that.
//
//   race_check::ToolProcess send(harness::expect(platform::spawn(command), "spawn send failed"));
//   auto input = send->take_stdin();
//   ...                                    // a panic here ends the process on the way out
//   bool ended = send.end(bound);          // kill and reap now, explicitly

#include <chrono>
#include <optional>

#include "platform/process.hpp"

namespace race_check {

inline constexpr std::chrono::seconds kReapBound{20};

class ToolProcess {
  public:
    explicit ToolProcess(harness::platform::Child child) : child_(std::move(child)) {}
    ToolProcess(ToolProcess&& other) noexcept : child_(std::exchange(other.child_, std::nullopt)) {}
    ToolProcess& operator=(ToolProcess&&) = delete;
    ~ToolProcess() { static_cast<void>(end(kReapBound)); }

    harness::platform::Child* operator->() { return &*child_; }
    harness::platform::Child& operator*() { return *child_; }

    // Kills the process with its group (no error when it has exited) and waits for it, at most
    // `bound`. True when it has been reaped.
    bool end(std::chrono::milliseconds bound);

  private:
    std::optional<harness::platform::Child> child_;
};

}  // namespace race_check
