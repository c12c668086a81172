#include "execution/forked_child.hpp"

#include <atomic>
#include <cstdint>

#include "core/panic_report.hpp"
#include "execution/process_end.hpp"
#include "platform/environment.hpp"

namespace harness {
namespace {

constexpr int kPanickedStatus = 101;

// Zero until remembered: a process that never ran the harness forks no child of it.
std::atomic<std::uint32_t> g_harness_process{0};

}  // namespace

void remember_harness_process() {
    g_harness_process.store(platform::process_id());
}

bool in_forked_child() {
    const std::uint32_t harness_process = g_harness_process.load();
    return harness_process != 0 && harness_process != platform::process_id();
}

void end_forked_child(const CallOutcome& call) {
    const bool panicked = call.panicked();
    if (panicked) static_cast<void>(platform::write_stderr(last_panic_report()));
    end_process_at_once(panicked ? kPanickedStatus : 0);
}

}  // namespace harness
