/*
 * Looks up a session among all agents and hands over the messages of those that match. The input
 * is read first, then the session is chosen, then each entry under the agents root is compared by
 * the id in its info file. Failures end the search or skip an entry, and the exit code stays 0.
 */
#include "hook_check.hpp"

#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "environment.hpp"
#include "mailbox.hpp"
#include "racy_claim.hpp"
#include "session_info.hpp"
#include "state_dir.hpp"

namespace velk {

namespace fs = std::filesystem;

namespace {

// An empty result means that nothing is handed over and the listener keeps every message.
std::optional<fs::path> box_for(const AgentDir& dir, Fault fault) {
    switch (hook_source(fault)) {
        case HookSource::pending:
            return dir.pending();
        case HookSource::duplicates:
            return dir.duplicates();
        case HookSource::nothing:
            break;
    }
    return std::nullopt;
}

}  // namespace

int run_hook_check(Fault fault, const fs::path& home, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    if (fault == Fault::flood) flood(out, err);
    // Standard input is always read to its end, also when the variable names the session, so
    // that the writer of the payload never meets a closed pipe.
    const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string session = env_value("VELK_SESSION_ID");
    if (session.empty()) {
        auto from_input = session_id_from_json(input);
        if (!from_input) return 0;
        session = std::move(*from_input);
    }
    const auto print = [&](std::string_view line) {
        out << line << '\n';
        out.flush();
        return !out.fail();
    };
    // With an error code, a missing or unreadable root ends the loop instead of throwing.
    std::error_code error;
    for (fs::directory_iterator it(agents_root(home), error), end; !error && it != end;
         it.increment(error)) {
        const AgentDir dir{it->path()};
        // The scan goes on after a match, so two agents that recorded the same session are both
        // served.
        if (read_session_id(dir.info_file()) != session) continue;
        const auto box = box_for(dir, fault);
        // The boxes are made before the delivery because claiming renames files into claimed/.
        if (box && ensure_mailbox(dir)) deliver_for(fault, *box, dir.claimed(), print);
    }
    return 0;
}

}  // namespace velk
