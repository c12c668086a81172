#include "tool_invocations.hpp"

#include "harness/panic.hpp"
#include "platform/utf8.hpp"
#include "platform/utf8_path.hpp"
#include "state_paths.hpp"

namespace race_check {

namespace platform = harness::platform;
using platform::Stdio;

namespace {

platform::Command tool_command(std::string_view tool, const std::filesystem::path& sandbox_home,
                               std::vector<std::string> args, const EnvironmentPairs& further) {
    return platform::Command{.program = std::string(tool),
                             .args = std::move(args),
                             .env = tool_environment(sandbox_home, further),
                             .stdin_mode = Stdio::piped,
                             .stdout_mode = Stdio::piped,
                             .stderr_mode = Stdio::piped};
}

}  // namespace

EnvironmentPairs tool_environment(const std::filesystem::path& sandbox_home,
                                  const EnvironmentPairs& further) {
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

platform::Child start_listener(std::string_view tool, const std::filesystem::path& sandbox_home,
                               std::vector<std::string> args, const EnvironmentPairs& further) {
    platform::Command command = tool_command(tool, sandbox_home, std::move(args), further);
    command.stdin_mode = Stdio::inherit;
    return harness::expect(platform::spawn(command), "spawn failed");
}

SendOutcome send_message(std::string_view tool, const std::filesystem::path& sandbox_home,
                         std::string_view agent_name, std::string_view race_token) {
    const platform::Command command =
        tool_command(tool, sandbox_home, {"send", std::string(agent_name), "racesender"}, {});
    platform::Child child = harness::expect(platform::spawn(command), "spawn send failed");
    {
        platform::PipeWriter input = harness::expect(child.take_stdin(), "deliver stdin missing");
        harness::expect(input.write_all(std::string(race_token) + "\n"),
                        "write to deliver stdin failed");
    }
    platform::DrainedOutput output = harness::expect(
        platform::drain(child.take_stdout(), child.take_stderr()), "wait send failed");
    const std::int32_t exit_code = harness::expect(child.wait(), "wait send failed");
    return SendOutcome{exit_code, harness::platform::lossy_utf8(output.err)};
}

HookCheckOutcome run_hook_check(std::string_view tool, const std::filesystem::path& sandbox_home,
                                std::string_view session_id) {
    const platform::Command command = tool_command(tool, sandbox_home, {"hook-check"},
                                                   {{"VELK_SESSION_ID", std::string(session_id)}});
    platform::Child child = harness::expect(platform::spawn(command), "spawn hook-check failed");
    {
        platform::PipeWriter input = harness::unwrap(child.take_stdin());
        harness::unwrap(input.write_all(session_payload(session_id)));
    }
    platform::DrainedOutput output = harness::expect(
        platform::drain(child.take_stdout(), child.take_stderr()), "wait hook-check failed");
    const std::int32_t exit_code = harness::expect(child.wait(), "wait hook-check failed");
    return HookCheckOutcome{harness::platform::lossy_utf8(output.out), exit_code};
}

void stop_agent(std::string_view tool, const std::filesystem::path& sandbox_home,
                std::string_view agent_name) {
    platform::Command command =
        tool_command(tool, sandbox_home, {"stop", std::string(agent_name)}, {});
    command.stdin_mode = Stdio::null;
    harness::Result<platform::Child> child = platform::spawn(command);
    if (!child) return;
    (void)platform::drain(child->take_stdout(), child->take_stderr());
    (void)child->wait();
}

}  // namespace race_check
