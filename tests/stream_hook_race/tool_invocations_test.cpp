/*
 * Runs a test child in place of the tool and checks what reaches it and what comes back through
 * the send, hook-check, listener and stop helpers. The child echoes its arguments, variables and
 * input, and the fixture's `record` builds the same text, so one string comparison covers the
 * whole invocation. Failed starts are checked through the panic text that `failure_of` catches.
 * The last test ends all children of the process, after which no tool can be started.
 */
#include "tool_invocations.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness/panic.hpp"
#include "platform/files.hpp"
#include "state_paths.hpp"

namespace race_check {
namespace {

namespace fs = std::filesystem;
namespace platform = harness::platform;

// Plays the tool: records its arguments, variables and input on both outputs.
const std::string kFakeTool = RACE_CHECK_TEST_CHILD;

// Returns the message of the panic that `step` unwinds with, or an empty string when it finishes.
// Other exceptions pass through and fail the test.
std::string failure_of(const std::function<void()>& step) {
    try {
        step();
    } catch (const harness::PanicUnwind& unwind) {
        return unwind.message();
    }
    return "";
}

class ToolInvocationsTest : public ::testing::Test {
  protected:
    // Callers pass "<unset>" as `session_id` where the child must find no session variable.
    // Nothing follows the input, so a newline missing from or added to it shows as a mismatch.
    std::string record(std::string_view args, std::string_view session_id,
                       std::string_view input) const {
        const std::string home = home_.path().string();
        return "args:" + std::string(args) + "\nHOME=" + home + "\nUSERPROFILE=" + home +
               "\nHBX_HOME=" + state_home(home_.path()).string() +
               "\nVELK_SESSION_ID=" + std::string(session_id) + "\nstdin:" + std::string(input);
    }

    platform::TempDir home_ = std::move(*platform::TempDir::create("tool_invocations_test"));
};

TEST_F(ToolInvocationsTest, CommonEnvironmentComesFirstThenTheFurtherPairs) {
    const fs::path home = home_.path();
    // Both HOME pairs are expected: the further pairs are appended, not merged into the common
    // ones.
    const EnvironmentPairs expected{{"HOME", home.string()},
                                    {"USERPROFILE", home.string()},
                                    {"HBX_HOME", (home / ".hbx").string()},
                                    {"HOME", "override"}};
    EXPECT_EQ(tool_environment(home, {{"HOME", "override"}}), expected);
}

TEST(SessionPayloadTest, InsertsTheIdUnchangedWithoutANewline) {
    EXPECT_EQ(session_payload("velk-1"), "{\"session_id\":\"velk-1\"}");
    EXPECT_EQ(session_payload("a\"b\\c"), "{\"session_id\":\"a\"b\\c\"}");
    EXPECT_EQ(session_payload(""), "{\"session_id\":\"\"}");
}

TEST_F(ToolInvocationsTest, SendFeedsTheTokenAndANewlineAndReturnsCodeAndStderr) {
    const SendOutcome sent = send_message(kFakeTool, home_.path(), "agent_1", "RACE_TOKEN_x");
    EXPECT_EQ(sent.exit_code, 0);
    EXPECT_EQ(sent.stderr_text, record("send|agent_1|racesender", "<unset>", "RACE_TOKEN_x\n"));
    // The state directory is only named in HBX_HOME; sending must not create it.
    EXPECT_FALSE(fs::exists(state_home(home_.path())));
}

TEST_F(ToolInvocationsTest, HookCheckFeedsThePayloadWithTheSessionVariable) {
    const HookCheckOutcome hook = run_hook_check(kFakeTool, home_.path(), "velk-\"7");
    EXPECT_EQ(hook.exit_code, 0);
    EXPECT_EQ(hook.output, record("hook-check", "velk-\"7", "{\"session_id\":\"velk-\"7\"}"));
}

// The child picks its ending from the agent name or, for the hook check, the session id: "exit_3"
// gives 3, "abort" gives -1.
TEST_F(ToolInvocationsTest, ExitCodesComeBackAndAnEndingBySignalIsMinusOne) {
    EXPECT_EQ(send_message(kFakeTool, home_.path(), "exit_3", "t").exit_code, 3);
    EXPECT_EQ(send_message(kFakeTool, home_.path(), "abort", "t").exit_code, -1);
    EXPECT_EQ(run_hook_check(kFakeTool, home_.path(), "exit_7").exit_code, 7);
    EXPECT_EQ(run_hook_check(kFakeTool, home_.path(), "abort").exit_code, -1);
}

TEST_F(ToolInvocationsTest, SendDecodesStandardErrorLossily) {
    // The byte 0xff cannot occur in UTF-8, so decoding puts U+FFFD (ef bf bd) in its place instead
    // of failing.
    const SendOutcome sent = send_message(kFakeTool, home_.path(), "bad\xff", "t");
    EXPECT_EQ(sent.stderr_text, record("send|bad\xef\xbf\xbd|racesender", "<unset>", "t\n"));
}

TEST_F(ToolInvocationsTest, ListenerGetsItsArgumentsAndKeepsBothOutputPipes) {
    ToolProcess listener =
        start_listener(kFakeTool, home_.path(), {"poll", "agent_1", "listen"}, {});
    // Both pipes are read to their end before the wait; a child blocked on a full pipe would never
    // exit.
    auto output = platform::drain(listener->take_stdout(), listener->take_stderr());
    ASSERT_TRUE(output.ok());
    EXPECT_EQ(*listener->wait(), 0);
    EXPECT_EQ(output->out, record("poll|agent_1|listen", "<unset>", ""));
    EXPECT_EQ(output->err, output->out);
}

// Has no expectations: it passes when neither call lets a panic out.
TEST_F(ToolInvocationsTest, StopIgnoresAToolThatCannotStart) {
    stop_agent((home_.path() / "no-such-tool").string(), home_.path(), "agent_1");
    stop_agent(kFakeTool, home_.path(), "agent_1");
}

// What the listener's, the send's and the hook check's start fail with, each with `tool`.
std::vector<std::string> failures_of_each_start(const std::string& tool, const fs::path& home) {
    // Each start has its own `failure_of`, so the first panic does not keep the other two from
    // being tried.
    return {failure_of([&] { (void)start_listener(tool, home, {"poll"}, {}); }),
            failure_of([&] { (void)send_message(tool, home, "a", "t"); }),
            failure_of([&] { (void)run_hook_check(tool, home, "s"); })};
}

// `error` must bring its own leading ": ", since it is joined directly to each step's prefix.
std::vector<std::string> each_steps_text_with(const std::string& error) {
    return {"spawn failed" + error, "spawn send failed" + error, "spawn hook-check failed" + error};
}

TEST_F(ToolInvocationsTest, ToolsThatCannotStartFailWithTheirStepsText) {
    EXPECT_EQ(failures_of_each_start((home_.path() / "no-such-tool").string(), home_.path()),
              each_steps_text_with(
                  ": Os { code: 2, kind: NotFound, message: \"No such file or directory\" }"));
}

// Once the check ends every tool, nothing starts any more: a tool started then would outlive it.
TEST_F(ToolInvocationsTest, ToolsStartedOnceTheProcessIsEndingAreRefused) {
    // This holds for the whole process, so a test that needs a running tool cannot follow this one
    // in the same process.
    platform::end_all_children();
    EXPECT_EQ(
        failures_of_each_start(kFakeTool, home_.path()),
        each_steps_text_with(": Error { kind: Interrupted, message: \"the process is ending\" }"));
}

}  // namespace
}  // namespace race_check
