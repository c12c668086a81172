/*
 * Plays one race between two ways of delivering the same message and counts the token on each. The
 * listener's output flows through a reader thread into a shared buffer, while the calling thread
 * sends the token, waits, runs the hook check and keeps its output apart. The session id has to be
 * read before the hook check can be given it. Counting comes last, after the listener has ended
 * and the reader has been joined.
 */
#include "scenario.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "count.hpp"
#include "harness/panic.hpp"
#include "listener_capture.hpp"
#include "platform/clock.hpp"
#include "sandbox_home.hpp"
#include "session_id.hpp"
#include "state_paths.hpp"
#include "termination_cleanup.hpp"
#include "tool_invocations.hpp"
#include "tool_process.hpp"
#include "unique_name.hpp"
#include "verdict.hpp"

namespace race_check {

namespace platform = harness::platform;
using namespace std::chrono_literals;

namespace {

constexpr std::uint64_t kSettleMs = 500;
constexpr auto kPollWindow = 2s;
constexpr std::uint64_t kPollNapMs = 100;
// Together with the settle time and the poll window this gives 0.5 + 2 + 12 = 14.5 s, the bound on
// waiting that the header states.
constexpr auto kStopWindow = 12s;
constexpr std::uint64_t kStopNapMs = 200;

// Until the stream or the hook output shows the token, or the window has passed. Each look at
// the stream scans only what arrived since the previous one.
void poll_for_token(CaptureBuffer& buffer, std::string_view hook_output, std::string_view token) {
    // One delivery is already known, so waiting gains nothing; a second one on the stream is still
    // counted at the end.
    if (hook_output.find(token) != std::string_view::npos) return;
    TokenScan scan{std::string(token)};
    const platform::Instant deadline = platform::monotonic_now() + kPollWindow;
    while (platform::monotonic_now() < deadline) {
        if (token_seen(buffer, scan)) return;
        platform::sleep_ms(kPollNapMs);
    }
}

// Until the listener has exited, the exit query fails, or the window has passed.
void wait_for_listener_exit(platform::Child& listener) {
    const platform::Instant deadline = platform::monotonic_now() + kStopWindow;
    while (platform::monotonic_now() < deadline) {
        const harness::Result<std::optional<std::int32_t>> exited = listener.try_wait();
        // A failed query just ends the wait, since the caller ends the listener afterwards in
        // either case.
        if (!exited || exited->has_value()) return;
        platform::sleep_ms(kStopNapMs);
    }
}

}  // namespace

RaceOutcome run_race(std::string_view tool, const ToolBounds& bounds,
                     std::chrono::milliseconds hook_delay) {
    clean_up_on_termination_request();
    const HomeOnRecord home([&] { return prepare_sandbox_home(tool); });
    const std::string agent = unique_name("stream_hook_race");
    // Released after the listener, whose end lets the reader's output end.
    std::optional<ReaderThread> reader;
    ToolProcess listener = start_listener(
        tool, home.path(), {"poll", agent, "listen", "--setup", "--pulse-interval", "10"}, {});
    platform::PipeReader listener_output =
        harness::expect(listener->take_stdout(), "stream child stdout missing");
    const SharedCapture buffer = create_capture_buffer();
    // Filled only now because the reader needs the pipe of the listener, which is declared after
    // it.
    reader.emplace(start_reader(std::move(listener_output), buffer));

    // The info file is read once, without a retry, so this pause is what gives the listener time
    // to publish it.
    platform::sleep_ms(kSettleMs);
    const std::string session_id =
        read_session_id(agent_state_directory(home.path(), agent) / "info.json");

    const std::string token = "RACE_TOKEN_" + unique_name("body");
    const SendOutcome sent = send_message(tool, home.path(), agent, token, bounds.tool_run);
    harness::assert_eq(sent.exit_code, 0, "send must exit 0; stderr: " + sent.stderr_text);
    // The cast goes to an unsigned type, so the delay has to be zero or more.
    platform::sleep_ms(static_cast<std::uint64_t>(hook_delay.count()));
    const HookCheckOutcome hook = run_hook_check(tool, home.path(), session_id, bounds.tool_run);
    harness::assert_eq(hook.exit_code, 0, "hook-check must always exit 0");

    poll_for_token(*buffer, hook.output, token);

    stop_agent(tool, home.path(), agent, bounds.tool_run);
    wait_for_listener_exit(*listener);
    if (!listener.end(bounds.listener_end))
        harness::panic(overrun_message("listener", bounds.listener_end, " of its kill"));
    // The counts below are final only once the reader has stopped adding to the buffer.
    if (!reader->join_within(bounds.listener_end).has_value())
        harness::panic(
            overrun_message("listener output", bounds.listener_end, " of the listener's end"));

    RaceOutcome outcome{.stream_count = count_token(*buffer, token),
                        .hook_count = count_occurrences(hook.output, token),
                        .stream_text = {},
                        .hook_output = hook.output};
    // Counts of 1 and 0 pass either way round; 0 and 0 is a lost message, 1 and 1 a duplicate, and
    // both need the text for the verdict.
    if (outcome.total() != 1) outcome.stream_text = copy_listener_output(*buffer);
    return outcome;
}

void assert_exactly_once(const RaceOutcome& outcome) {
    // The message quotes both outputs, which may be large: it is built only for a failure.
    if (outcome.total() != 1)
        harness::assert_eq(outcome.total(), std::size_t{1},
                           verdict_message(outcome.stream_count, outcome.hook_count,
                                           outcome.stream_text, outcome.hook_output));
}

void run_race_scenario(std::string_view tool, const ToolBounds& bounds) {
    assert_exactly_once(run_race(tool, bounds, kHookCheckDelay));
}

}  // namespace race_check
