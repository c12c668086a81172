// The console output on Windows: a terminal with a terminfo description (the built-in one
// under mintty), else the Windows console, which is always there to ask.

#include "platform/environment.hpp"
#include "platform/terminfo.hpp"
#include "reports/console_output.hpp"
#include "reports/formatter_factory.hpp"
#include "reports/terminal_output.hpp"

namespace harness {

std::unique_ptr<Output> make_stdout_output() {
    auto terminal =
        platform::Terminfo::for_terminal(platform::env_var("TERM"), platform::env_var("MSYSCON"));
    if (terminal) return std::make_unique<TerminalOutput>(std::move(*terminal));
    return std::make_unique<ConsoleOutput>();
}

}  // namespace harness
