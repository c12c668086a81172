#pragma once
// The four ways the check runs the tool: the long-running listener, one send, one hook-check
// and one stop. Every invocation gets the common environment (HOME, USERPROFILE, HBX_HOME) on
// top of the check's own, which is passed on whole. All of these run on the test's thread.
//
//   race_check::ToolProcess listener = race_check::start_listener(tool, home, args, {});
//   race_check::SendOutcome sent = race_check::send_message(tool, home, agent, token, 60s);
//   race_check::HookCheckOutcome hook = race_check::run_hook_check(tool, home, session_id, 60s);
//   race_check::stop_agent(tool, home, agent, 60s);
//
// A failing step panics with its own text (see each function). A child that was started but
// not yet waited for when its step fails is killed with what it started and reaped as the
// panic unwinds (ToolProcess). Send, hook-check and stop each get `bound` from their start to
// their exit and the end of their output: past it the tool is killed and the step panics
// "{send|hook-check|stop} did not end within {bound}". Once one of them has exited, what it
// left running is ended, so a background process holding its pipes does not hold up the step.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/process.hpp"
#include "tool_bounds.hpp"
#include "tool_process.hpp"

namespace race_check {

using EnvironmentPairs = std::vector<std::pair<std::string, std::string>>;

// HOME and USERPROFILE naming the sandbox home, then HBX_HOME naming its state home, then
// `further` in its order (so a further pair may override the first three).
EnvironmentPairs tool_environment(const std::filesystem::path& sandbox_home,
                                  const EnvironmentPairs& further);

// What hook-check reads on its standard input: {"session_id":"<id>"}, the id inserted
// unchanged (no JSON escaping), no newline after it.
std::string session_payload(std::string_view session_id);

// Starts the listener with standard input inherited and both outputs piped, and leaves it
// running. The handle owns the output pipes. Panics "spawn failed: {error}".
ToolProcess start_listener(std::string_view tool, const std::filesystem::path& sandbox_home,
                           std::vector<std::string> args, const EnvironmentPairs& further);

struct SendOutcome {
    std::int32_t exit_code;   // -1 when the tool ended without one
    std::string stderr_text;  // lossy UTF-8
};

// "send" <agent> "racesender", fed the token and one newline. Panics "spawn send failed",
// "deliver stdin missing", "write to deliver stdin failed" or "wait send failed".
SendOutcome send_message(std::string_view tool, const std::filesystem::path& sandbox_home,
                         std::string_view agent_name, std::string_view race_token,
                         std::chrono::milliseconds bound = kGenerousBounds.tool_run);

// send_message in two steps, for a hook-check that starts while the send runs: the first starts
// the send and feeds it (closing its input), the second drains it and waits for its exit.
ToolProcess start_send(std::string_view tool, const std::filesystem::path& sandbox_home,
                       std::string_view agent_name, std::string_view race_token);
SendOutcome finish_send(ToolProcess& send,
                        std::chrono::milliseconds bound = kGenerousBounds.tool_run);

struct HookCheckOutcome {
    std::string output;  // the hook output: standard output as lossy UTF-8
    std::int32_t exit_code;
};

// "hook-check" with VELK_SESSION_ID, fed the session payload. Panics "spawn hook-check failed"
// or "wait hook-check failed"; a missing input pipe or a failed write panics in the generic
// forms.
HookCheckOutcome run_hook_check(std::string_view tool, const std::filesystem::path& sandbox_home,
                                std::string_view session_id,
                                std::chrono::milliseconds bound = kGenerousBounds.tool_run);

// run_hook_check in three steps, for a hook-check started ahead of the moment it is to look:
// the start, the session payload written and the input closed, and the drain and the wait.
ToolProcess start_hook_check(std::string_view tool, const std::filesystem::path& sandbox_home,
                             std::string_view session_id);
void feed_hook_check(ToolProcess& hook, std::string_view session_id);
HookCheckOutcome finish_hook_check(ToolProcess& hook,
                                   std::chrono::milliseconds bound = kGenerousBounds.tool_run);

// "stop" <agent> with input from the null device, drained and waited for. Every outcome, a
// failure to start included, is ignored, except running past `bound`.
void stop_agent(std::string_view tool, const std::filesystem::path& sandbox_home,
                std::string_view agent_name,
                std::chrono::milliseconds bound = kGenerousBounds.tool_run);

}  // namespace race_check
