#pragma once
// How long the check waits for each tool process before it gives up on it. Each bound is far
// above the tool's normal time, so that only a tool that hangs meets it; past a bound the tool
// is killed with everything it started, and the check fails with a message naming the step and
// the bound:
//
//   "send did not end within 60 s"
//   "send exited, but a process it started kept its output open"
//   "listener output did not end within 20 s of the listener's end"

#include <chrono>
#include <string>
#include <string_view>

namespace race_check {

struct ToolBounds {
    // A send, a hook-check or a stop: from its start to its exit and the end of its output.
    std::chrono::milliseconds tool_run;
    // The listener: from its kill to its exit, and from then to the end of its output.
    std::chrono::milliseconds listener_end;
};

inline constexpr ToolBounds kGenerousBounds{std::chrono::seconds(60), std::chrono::seconds(20)};

// "60 s" for whole seconds, "1500 ms" otherwise.
std::string bound_text(std::chrono::milliseconds bound);

// "{step} did not end within {bound}{after}".
std::string overrun_message(std::string_view step, std::chrono::milliseconds bound,
                            std::string_view after = "");
// "{step} exited, but a process it started kept its output open": the bound passed after the
// tool itself had ended.
std::string held_output_message(std::string_view step);

}  // namespace race_check
