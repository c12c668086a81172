/*
 * Starts the tool as a child process, feeds it, and collects its exit code and output under a time
 * limit. Each start builds its command in one shared place, spawns it and hands the child to a
 * ToolProcess, which ends it if a later step panics. Send and hook-check are split into steps that
 * must run in order (start, feed, finish), and the one-call forms chain those same steps. Send,
 * hook-check and stop all end in finish_within, the one place where a timeout becomes a panic; the
 * listener is returned still running.
 */
#include "tool_invocations.hpp"

#include <cstdint>
#include <optional>

#include "harness/panic.hpp"
#include "platform/clock.hpp"
#include "platform/utf8.hpp"
#include "platform/utf8_path.hpp"
#include "state_paths.hpp"
#include "tool_bounds.hpp"

namespace race_check {

namespace platform = harness::platform;
using platform::Stdio;

namespace {

// Pipes all three streams by default; a caller that wants another standard input changes
// stdin_mode before it spawns.
platform::Command tool_command(std::string_view tool, const std::filesystem::path& sandbox_home,
                               std::vector<std::string> args, const EnvironmentPairs& further) {
    return platform::Command{.program = std::string(tool),
                             .args = std::move(args),
                             .env = tool_environment(sandbox_home, further),
                             .stdin_mode = Stdio::piped,
                             .stdout_mode = Stdio::piped,
                             .stderr_mode = Stdio::piped};
}

// Drains the tool's output and waits for its exit, at most `bound`; past it the tool is killed
// and the step fails naming itself and the bound, or, when the tool had exited, the process it
// left holding its output. Other failures are the caller's to judge.
harness::Result<platform::FinishedChild> finish_within(ToolProcess& process, std::string_view step,
                                                       std::chrono::milliseconds bound) {
    // The deadline counts from this call, so time a caller lets pass between starting the tool and
    // finishing it is not part of the bound.
    harness::Result<platform::FinishedChild> finished =
        platform::finish(*process, platform::monotonic_now() + bound);
    if (!finished && finished.error().kind() == harness::ErrorKind::TimedOut) {
        // Asked before the kill below: afterwards the tool would have ended in either case, and an
        // overrun could not be told from output held open by a process left behind.
        const harness::Result<std::optional<std::int32_t>> exited = process->try_wait();
        const bool tool_exited = process->exited() || (exited && exited->has_value());
        static_cast<void>(process.end(kReapBound));
        harness::panic(tool_exited ? held_output_message(step) : overrun_message(step, bound));
    }
    return finished;
}

}  // namespace

EnvironmentPairs tool_environment(const std::filesystem::path& sandbox_home,
                                  const EnvironmentPairs& further) {
    // Unix programs look for the home directory in HOME and Windows programs in USERPROFILE, so
    // both name the sandbox.
    const std::string home = platform::utf8_text(sandbox_home);
    EnvironmentPairs pairs{{"HOME", home},
                           {"USERPROFILE", home},
                           {"HBX_HOME", platform::utf8_text(state_home(sandbox_home))}};
    pairs.insert(pairs.end(), further.begin(), further.end());
    return pairs;
}

std::string session_payload(std::string_view session_id) {
    return "{\"session_id\":\"" + std::string(session_id) + "\"}";
}

ToolProcess start_listener(std::string_view tool, const std::filesystem::path& sandbox_home,
                           std::vector<std::string> args, const EnvironmentPairs& further) {
    platform::Command command = tool_command(tool, sandbox_home, std::move(args), further);
    // Replaces the pipe tool_command sets up, so the caller has no input to feed or close.
    command.stdin_mode = Stdio::inherit;
    return ToolProcess(harness::expect(platform::spawn(command), "spawn failed"));
}

ToolProcess start_send(std::string_view tool, const std::filesystem::path& sandbox_home,
                       std::string_view agent_name, std::string_view race_token) {
    const platform::Command command =
        tool_command(tool, sandbox_home, {"send", std::string(agent_name), "racesender"}, {});
    // Owned before the input is written, so a panic in either step below still kills and reaps the
    // send.
    ToolProcess send(harness::expect(platform::spawn(command), "spawn send failed"));
    // The writer is local: its end of the pipe closes on return, which gives the send its end of
    // input after the token line.
    platform::PipeWriter input = harness::expect(send->take_stdin(), "deliver stdin missing");
    harness::expect(input.write_all(std::string(race_token) + "\n"),
                    "write to deliver stdin failed");
    return send;
}

SendOutcome finish_send(ToolProcess& send, std::chrono::milliseconds bound) {
    // A timeout has already panicked inside finish_within, so this text covers the other failures
    // of the wait.
    platform::FinishedChild finished =
        harness::expect(finish_within(send, "send", bound), "wait send failed");
    // A non-zero exit code is handed back rather than treated as a failure, and the send's
    // standard output is dropped.
    return SendOutcome{finished.exit_code, harness::platform::lossy_utf8(finished.output.err)};
}

SendOutcome send_message(std::string_view tool, const std::filesystem::path& sandbox_home,
                         std::string_view agent_name, std::string_view race_token,
                         std::chrono::milliseconds bound) {
    ToolProcess send = start_send(tool, sandbox_home, agent_name, race_token);
    return finish_send(send, bound);
}

ToolProcess start_hook_check(std::string_view tool, const std::filesystem::path& sandbox_home,
                             std::string_view session_id) {
    // The session id goes in here through the environment and again in feed_hook_check's payload,
    // so give both calls the same id.
    const platform::Command command = tool_command(tool, sandbox_home, {"hook-check"},
                                                   {{"VELK_SESSION_ID", std::string(session_id)}});
    return ToolProcess(harness::expect(platform::spawn(command), "spawn hook-check failed"));
}

void feed_hook_check(ToolProcess& hook, std::string_view session_id) {
    // Until this runs the pipe stays open and empty, which lets a hook-check started early wait on
    // its input; closing the writer on return ends that input.
    platform::PipeWriter input = harness::unwrap(hook->take_stdin());
    harness::unwrap(input.write_all(session_payload(session_id)));
}

HookCheckOutcome finish_hook_check(ToolProcess& hook, std::chrono::milliseconds bound) {
    platform::FinishedChild finished =
        harness::expect(finish_within(hook, "hook-check", bound), "wait hook-check failed");
    return HookCheckOutcome{harness::platform::lossy_utf8(finished.output.out), finished.exit_code};
}

HookCheckOutcome run_hook_check(std::string_view tool, const std::filesystem::path& sandbox_home,
                                std::string_view session_id, std::chrono::milliseconds bound) {
    ToolProcess hook = start_hook_check(tool, sandbox_home, session_id);
    feed_hook_check(hook, session_id);
    return finish_hook_check(hook, bound);
}

void stop_agent(std::string_view tool, const std::filesystem::path& sandbox_home,
                std::string_view agent_name, std::chrono::milliseconds bound) {
    platform::Command command =
        tool_command(tool, sandbox_home, {"stop", std::string(agent_name)}, {});
    // Reads as end of input at once, so no pipe has to be closed before the stop can finish.
    command.stdin_mode = Stdio::null;
    harness::Result<platform::Child> child = platform::spawn(command);
    if (!child) return;
    ToolProcess stop(std::move(*child));
    // Drops the exit code, the output and any other error, while an overrun still panics inside
    // the call.
    static_cast<void>(finish_within(stop, "stop", bound));
}

}  // namespace race_check
