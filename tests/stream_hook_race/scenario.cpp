#include "scenario.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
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
constexpr auto kStopWindow = 12s;
constexpr std::uint64_t kStopNapMs = 200;
// How often a timed race looks for the token on the stream.
constexpr std::uint64_t kTimingNapMs = 1;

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

// Steps 1 to 7 of the race and its shutdown: a sandbox home, a listening agent whose output a
// reader thread captures, and its session. Members are released in reverse order: the reader
// after the listener, whose end lets the output end, and the sandbox home last.
class ListeningAgent {
  public:
    ListeningAgent(std::string_view tool, const ToolBounds& bounds)
        : tool_(tool),
          bounds_(bounds),
          home_([&] { return prepare_sandbox_home(tool); }),
          agent_(unique_name("stream_hook_race")),
          listener_(start_listener(tool, home_.path(),
                                   {"poll", agent_, "listen", "--setup", "--pulse-interval", "10"},
                                   {})),
          buffer_(create_capture_buffer()) {
        platform::PipeReader output =
            harness::expect(listener_->take_stdout(), "stream child stdout missing");
        reader_.emplace(start_reader(std::move(output), buffer_));
        platform::sleep_ms(kSettleMs);
        session_id_ = read_session_id(agent_state_directory(home_.path(), agent_) / "info.json");
    }

    const std::filesystem::path& home() const { return home_.path(); }
    const std::string& agent() const { return agent_; }
    const std::string& session_id() const { return session_id_; }
    CaptureBuffer& buffer() { return *buffer_; }

    // Stop, the stop window, the kill and the reader's end: afterwards the buffer holds every
    // line the listener printed.
    void stop() {
        stop_agent(tool_, home(), agent_, bounds_.tool_run);
        wait_for_listener_exit(*listener_);
        if (!listener_.end(bounds_.listener_end))
            harness::panic(overrun_message("listener", bounds_.listener_end, " of its kill"));
        if (!reader_->join_within(bounds_.listener_end).has_value())
            harness::panic(
                overrun_message("listener output", bounds_.listener_end, " of the listener's end"));
    }

  private:
    std::string_view tool_;
    ToolBounds bounds_;
    HomeOnRecord home_;
    std::string agent_;
    std::optional<ReaderThread> reader_;
    ToolProcess listener_;
    SharedCapture buffer_;
    std::string session_id_;
};

std::string new_race_token() {
    return "RACE_TOKEN_" + unique_name("body");
}

// Runs send and hook-check as `start` says; the send's exit code is asserted before
// hook-check's output is taken.
HookCheckOutcome send_then_hook_check(std::string_view tool, ListeningAgent& agent,
                                      std::string_view token, const ToolBounds& bounds,
                                      const HookStart& start) {
    const auto assert_sent = [](const SendOutcome& sent) {
        harness::assert_eq(sent.exit_code, 0, "send must exit 0; stderr: " + sent.stderr_text);
    };
    const auto nap = [](auto length) {
        platform::sleep_ms(static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(length).count()));
    };
    if (!start.fed_at_delay) {
        assert_sent(send_message(tool, agent.home(), agent.agent(), token, bounds.tool_run));
        nap(start.delay);
        return run_hook_check(tool, agent.home(), agent.session_id(), bounds.tool_run);
    }
    ToolProcess hook = start_hook_check(tool, agent.home(), agent.session_id());
    const auto feed = [&] { feed_hook_check(hook, agent.session_id()); };
    if (start.delay.count() >= 0) {
        assert_sent(send_message(tool, agent.home(), agent.agent(), token, bounds.tool_run));
        nap(start.delay);
        feed();
    } else {
        // The moment the send is expected to return, less the delay's length: during the send,
        // or before it starts.
        const auto offset = start.send_takes + start.delay;
        if (offset.count() < 0) {
            feed();
            nap(-offset);
        }
        ToolProcess send = start_send(tool, agent.home(), agent.agent(), token);
        if (offset.count() >= 0) {
            nap(offset);
            feed();
        }
        assert_sent(finish_send(send, bounds.tool_run));
    }
    return finish_hook_check(hook, bounds.tool_run);
}

}  // namespace

RaceOutcome run_race(std::string_view tool, const ToolBounds& bounds, const HookStart& start) {
    clean_up_on_termination_request();
    ListeningAgent agent(tool, bounds);
    const std::string token = new_race_token();
    const HookCheckOutcome hook = send_then_hook_check(tool, agent, token, bounds, start);
    harness::assert_eq(hook.exit_code, 0, "hook-check must always exit 0");

    poll_for_token(agent.buffer(), hook.output, token);
    agent.stop();

    RaceOutcome outcome{.stream_count = count_token(agent.buffer(), token),
                        .hook_count = count_occurrences(hook.output, token),
                        .stream_text = {},
                        .hook_output = hook.output};
    if (outcome.total() != 1) outcome.stream_text = copy_listener_output(agent.buffer());
    return outcome;
}

RaceTimes time_race(std::string_view tool, const ToolBounds& bounds) {
    clean_up_on_termination_request();
    ListeningAgent agent(tool, bounds);
    const std::string token = new_race_token();
    const auto since = [](platform::Instant from) {
        return std::chrono::duration_cast<std::chrono::microseconds>(platform::monotonic_now() -
                                                                     from);
    };
    // The stream may show the message before the send has returned: both are watched from the
    // send's start.
    RaceTimes times;
    // Started now, hook-check has the send's time and the stream's to start up.
    ToolProcess hook = start_hook_check(tool, agent.home(), agent.session_id());
    const platform::Instant send_started = platform::monotonic_now();
    ToolProcess send = start_send(tool, agent.home(), agent.agent(), token);
    std::optional<std::chrono::microseconds> send_took;
    TokenScan scan{token};
    const platform::Instant deadline = send_started + kPollWindow;
    while ((!send_took || !times.stream) && platform::monotonic_now() < deadline) {
        if (!times.stream && token_seen(agent.buffer(), scan)) times.stream = since(send_started);
        if (!send_took) {
            const harness::Result<std::optional<std::int32_t>> exited = send->try_wait();
            if (!exited || exited->has_value()) send_took = since(send_started);
        }
        platform::sleep_ms(kTimingNapMs);
    }
    const SendOutcome sent = finish_send(send, bounds.tool_run);
    times.send = send_took.value_or(since(send_started));
    harness::assert_eq(sent.exit_code, 0, "send must exit 0; stderr: " + sent.stderr_text);

    // The stream has taken the message (or the window has passed): hook-check has nothing to
    // hand over, and the time from its input to its end is what it needs to look and end.
    const platform::Instant hook_fed = platform::monotonic_now();
    feed_hook_check(hook, agent.session_id());
    const HookCheckOutcome looked = finish_hook_check(hook, bounds.tool_run);
    times.hook_check = since(hook_fed);
    harness::assert_eq(looked.exit_code, 0, "hook-check must always exit 0");
    agent.stop();
    return times;
}

void assert_exactly_once(const RaceOutcome& outcome) {
    // The message quotes both outputs, which may be large: it is built only for a failure.
    if (outcome.total() != 1)
        harness::assert_eq(outcome.total(), std::size_t{1},
                           verdict_message(outcome.stream_count, outcome.hook_count,
                                           outcome.stream_text, outcome.hook_output));
}

void run_race_scenario(std::string_view tool, const ToolBounds& bounds) {
    assert_exactly_once(run_race(tool, bounds, {.delay = kHookCheckDelay}));
}

}  // namespace race_check
