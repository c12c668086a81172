// The console output: a terminal with a terminfo description (under mintty on Windows, the
// built-in one), else the Windows console, which has text attributes to read, else plain
// standard output.

#include "platform/console_attributes.hpp"
#include "platform/environment.hpp"
#include "platform/terminfo.hpp"
#include "reports/console_output.hpp"
#include "reports/formatter_factory.hpp"
#include "reports/plain_output.hpp"
#include "reports/terminal_output.hpp"

namespace harness {

std::unique_ptr<Output> make_stdout_output() {
    auto terminal =
        platform::Terminfo::for_terminal(platform::env_var("TERM"), platform::env_var("MSYSCON"));
    if (terminal) return std::make_unique<TerminalOutput>(std::move(*terminal));
    if (platform::stdout_console_attributes()) return std::make_unique<ConsoleOutput>();
    return std::make_unique<PlainOutput>();
}

}  // namespace harness
