/*
 * Turns the input into a pending message of the agent, with each fault acting at a fixed point on
 * the way. The send_fails exit comes before the mailbox is looked at, so it needs no agent, while
 * drop comes after, so a missing agent is still an error under it.
 */
#include "send.hpp"

#include <iterator>
#include <string>

#include "mailbox.hpp"
#include "path_text.hpp"
#include "state_dir.hpp"

namespace velk {

int run_send(const SendCommand& command, Fault fault, const std::filesystem::path& home,
             std::istream& in, std::ostream& out, std::ostream& err) {
    if (fault == Fault::flood) flood(out, err);
    // The whole input is read before anything can fail, so the writer never meets a closed pipe.
    const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (fault == Fault::send_fails) {
        err << kSendFailsLine;
        return 3;
    }
    const AgentDir dir = agent_dir(home, command.agent);
    if (!ensure_mailbox(dir)) {
        err << "velk: cannot send to agent '" << command.agent << "': it has no listener state in "
            << utf8_text(dir.root) << " (start 'velk poll " << command.agent << " listen' first)\n";
        return 1;
    }
    // Reports success although nothing is stored, which is the fault's whole effect.
    if (fault == Fault::drop) return 0;
    const std::string body = body_from_input(input);
    // The copy is tried only once the pending message is stored, so a failed copy gives 1 with the
    // message already pending.
    if (!store_message(dir, dir.pending(), body) ||
        (fault == Fault::duplicate && !store_message(dir, dir.duplicates(), body))) {
        err << "velk: cannot store the message in " << utf8_text(dir.root) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace velk
