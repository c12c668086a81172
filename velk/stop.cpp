#include "stop.hpp"

#include "atomic_file.hpp"
#include "listener_presence.hpp"
#include "path_text.hpp"
#include "state_dir.hpp"

namespace velk {

namespace {

constexpr std::chrono::milliseconds kStopWaitBound{1000};

}  // namespace

int run_stop(const StopCommand& command, Fault fault, const std::filesystem::path& home,
             std::ostream& out, std::ostream& err) {
    if (fault == Fault::flood) flood(out, err);
    const AgentDir dir = agent_dir(home, command.agent);
    if (!directory_exists(dir.root)) {
        err << "velk: unknown agent '" << command.agent << "': no state directory in "
            << utf8_text(dir.root.parent_path()) << "\n";
        return 1;
    }
    if (!write_file_atomically(dir.stop_marker(), "stop\n")) {
        err << "velk: cannot write the stop marker " << utf8_text(dir.stop_marker()) << "\n";
        return 1;
    }
    // The listener notices the marker within its watch interval; a listener that ignores it
    // is not waited for longer than the bound.
    wait_for_listener_end(dir, kStopWaitBound);
    return 0;
}

}  // namespace velk
