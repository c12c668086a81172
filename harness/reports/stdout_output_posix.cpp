// The console output on POSIX: a terminal with a terminfo description, else plain standard
// output.

#include "platform/environment.hpp"
#include "platform/terminfo.hpp"
#include "reports/formatter_factory.hpp"
#include "reports/plain_output.hpp"
#include "reports/terminal_output.hpp"

namespace harness {

std::unique_ptr<Output> make_stdout_output() {
    auto terminal =
        platform::Terminfo::for_terminal(platform::env_var("TERM"), platform::env_var("MSYSCON"));
    if (terminal) return std::make_unique<TerminalOutput>(std::move(*terminal));
    return std::make_unique<PlainOutput>();
}

}  // namespace harness
