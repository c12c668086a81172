/*
 * Reads the variable once, at the first call, but looks for an attached debugger on each call when
 * asked to stop.
 */
#include "core/debugger_stop.hpp"

#include <optional>
#include <string>

#include "core/setting_names.hpp"
#include "platform/debugger.hpp"
#include "platform/environment.hpp"

namespace harness {

void stop_in_debugger_when_asked() {
    static const bool asked = platform::env_var(kBreakOnFailureVariable) == "1";
    if (asked && platform::debugger_attached()) platform::break_into_debugger();
}

}  // namespace harness
