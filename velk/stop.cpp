#include "stop.hpp"

#include "atomic_file.hpp"
#include "state_dir.hpp"

namespace velk {

int run_stop(const StopCommand& command, Fault fault, const std::filesystem::path& home,
             std::ostream& out, std::ostream& err) {
    if (fault == Fault::flood) flood(out, err);
    const AgentDir dir = agent_dir(home, command.agent);
    if (!directory_exists(dir.root)) {
        err << "velk: unknown agent '" << command.agent << "': no state directory in "
            << dir.root.parent_path().string() << "\n";
        return 1;
    }
    if (!write_file_atomically(dir.stop_marker(), "stop\n")) {
        err << "velk: cannot write the stop marker " << dir.stop_marker().string() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace velk
