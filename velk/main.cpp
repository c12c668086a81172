// The stand-in velk tool: reads the command line and the fault mode, finds the state home and
// runs one command. Exit codes: 0 done, 1 the command failed (message on standard error), 2 a bad
// command line or an unknown VELK_FAULT value (with the usage line), 3 the fault `send-fails`.
// hook-check exits 0 whatever happens.

#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "command_line.hpp"
#include "environment.hpp"
#include "faults.hpp"
#include "hook_check.hpp"
#include "journal.hpp"
#include "listener.hpp"
#include "send.hpp"
#include "standard_streams.hpp"
#include "state_dir.hpp"
#include "stop.hpp"

namespace {

// The command's word in the journal.
std::string_view command_word(const velk::Command& command) {
    if (std::holds_alternative<velk::ListenCommand>(command)) return "listen";
    if (std::holds_alternative<velk::SendCommand>(command)) return "send";
    if (std::holds_alternative<velk::HookCheckCommand>(command)) return "hook-check";
    return "stop";
}

int run(const velk::Command& command, velk::Fault fault, const std::filesystem::path& home) {
    return std::visit(
        [&](const auto& parsed) -> int {
            using Parsed = std::decay_t<decltype(parsed)>;
            if constexpr (std::is_same_v<Parsed, velk::ListenCommand>) {
                return velk::run_listener(parsed, fault, home, std::cout, std::cerr);
            } else if constexpr (std::is_same_v<Parsed, velk::SendCommand>) {
                return velk::run_send(parsed, fault, home, std::cin, std::cout, std::cerr);
            } else if constexpr (std::is_same_v<Parsed, velk::HookCheckCommand>) {
                return velk::run_hook_check(fault, home, std::cin, std::cout, std::cerr);
            } else if constexpr (std::is_same_v<Parsed, velk::StopCommand>) {
                return velk::run_stop(parsed, fault, home, std::cout, std::cerr);
            } else {
                return 2;  // help and usage errors are answered before a command runs
            }
        },
        command);
}

}  // namespace

int main(int argc, char** argv) {
    velk::write_standard_streams_as_bytes();
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const velk::Command command = velk::parse_command_line(arguments);
    if (const auto* error = std::get_if<velk::UsageError>(&command)) {
        std::cerr << "velk: " << error->message << "\n" << velk::kUsageLine << "\n";
        return 2;
    }
    if (std::holds_alternative<velk::HelpCommand>(command)) {
        std::cout << velk::kUsageLine << "\n";
        return 0;
    }
    // hook-check runs inside the host agent's hooks, where any other exit code is an error.
    const int failure = std::holds_alternative<velk::HookCheckCommand>(command) ? 0 : 1;
    try {
        const std::string fault_name = velk::env_value("VELK_FAULT");
        const auto fault = velk::parse_fault(fault_name);
        if (!fault) {
            std::cerr << "velk: unknown VELK_FAULT value '" << fault_name
                      << "'; known values: " << velk::known_fault_names() << "\n"
                      << velk::kUsageLine << "\n";
            return failure == 0 ? 0 : 2;
        }
        const auto home = velk::state_home();
        if (!home) {
            std::cerr << "velk: no state home: set HBX_HOME (or HOME)\n";
            return failure;
        }
        velk::open_journal(command_word(command));
        velk::journal("started");
        const int status = run(command, *fault, *home);
        velk::journal("exits", std::to_string(status));
        return status;
    } catch (const std::exception& exception) {
        std::cerr << "velk: " << exception.what() << "\n";
    } catch (...) {
        std::cerr << "velk: unexpected failure\n";
    }
    return failure;
}
