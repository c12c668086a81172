#include "listener.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "environment.hpp"
#include "journal.hpp"
#include "listener_presence.hpp"
#include "mailbox.hpp"
#include "output_probe.hpp"
#include "path_text.hpp"
#include "racy_claim.hpp"
#include "session_info.hpp"
#include "state_dir.hpp"

namespace velk {

namespace fs = std::filesystem;

namespace {

bool set_up(const AgentDir& dir, Fault fault, std::ostream& err) {
    std::error_code error;
    fs::create_directories(dir.root, error);
    if (!ensure_mailbox(dir)) {
        err << "velk: cannot create the agent directory " << utf8_text(dir.root) << "\n";
        return false;
    }
    // A marker left by an earlier stop must not end this listener.
    fs::remove(dir.stop_marker(), error);
    record_listener_process(dir);
    if (fault == Fault::no_info) return true;
    if (!write_session_info(dir, new_session_id(), fault == Fault::session_number)) {
        err << "velk: cannot write " << utf8_text(dir.info_file()) << "\n";
        return false;
    }
    journal("session-info-written");
    return true;
}

// Prints one delivered message the way `fault` asks; false when the output failed.
bool print_delivery(std::ostream& out, Fault fault, std::string_view line) {
    const std::string_view ending = fault == Fault::crlf ? "\r\n" : "\n";
    // The byte 0xff occurs nowhere in valid UTF-8, so this line cannot be decoded.
    if (fault == Fault::invalid_utf8) out << "velk: \xff\n";
    out << line << ending;
    if (fault == Fault::stream_twice) out << line << ending;
    // Buffered text may meet a broken output only when it is flushed, so the stream is tested
    // afterwards.
    out.flush();
    return !out.fail();
}

// The home directory named by HOME, else USERPROFILE, when it exists at the start.
std::optional<fs::path> watched_home() {
    // A home that does not exist at the start is not watched; otherwise the first round would
    // already end the listener.
    std::string home = env_value("HOME");
    if (home.empty()) home = env_value("USERPROFILE");
    if (home.empty() || !directory_exists(home)) return std::nullopt;
    return fs::path(home);
}

bool stop_requested(const AgentDir& dir, Fault fault) {
    if (fault == Fault::ignore_stop) return false;
    std::error_code error;
    return fs::exists(dir.stop_marker(), error);
}

}  // namespace

int run_listener(const ListenCommand& command, Fault fault, const fs::path& home, std::ostream& out,
                 std::ostream& err) {
    const AgentDir dir = agent_dir(home, command.agent);
    // Before the info file is written: whoever sees the file may remove the home at once.
    const std::optional<fs::path> home_dir = watched_home();
    if (!set_up(dir, fault, err)) return 1;
    const auto print = [&](std::string_view line) { return print_delivery(out, fault, line); };

    using Clock = std::chrono::steady_clock;
    auto next_pulse = Clock::now();
    while (true) {
        if (!directory_exists(dir.root)) {
            err << "velk: " << utf8_text(dir.root) << " is gone; the listener ends\n";
            return 1;
        }
        if (home_dir && !directory_exists(*home_dir)) {
            err << "velk: " << home_dir->string() << " is gone; the listener ends\n";
            return 1;
        }
        if (standard_output_reader_gone()) {
            err << "velk: nobody reads standard output; the listener ends\n";
            return 1;
        }
        const bool stopping = stop_requested(dir, fault);
        const auto now = Clock::now();
        if (stopping || now >= next_pulse) {
            if (deliver_for(fault, dir.pending(), dir.claimed(), print) ==
                Delivery::output_failed) {
                err << "velk: standard output failed; the listener ends\n";
                return 1;
            }
            if (stopping) {
                journal("stopped");
                return 0;
            }
            next_pulse += command.pulse_interval;
            // After a stall, pulse again one interval from now rather than in a burst.
            if (next_pulse <= now) next_pulse = now + command.pulse_interval;
        }
        std::this_thread::sleep_until(std::min(next_pulse, Clock::now() + kWatchInterval));
    }
}

}  // namespace velk
