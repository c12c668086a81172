#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "execution/runner.hpp"
#include "harness/main.hpp"
#include "harness/panic.hpp"
#include "options/command_line.hpp"
#include "platform/environment.hpp"
#include "platform/stack_overflow.hpp"
#include "reports/formatter_factory.hpp"
#include "reports/listing.hpp"
#include "reports/report_driver.hpp"

namespace harness {
namespace {

constexpr int kFailureStatus = 101;

// Every message has been written by the time the process ends; nothing is buffered.
[[noreturn]] void fail_with(std::string_view line) {
    (void)platform::write_stderr(line);
    platform::exit_now(kFailureStatus);
}

[[noreturn]] void fail_with_io_error(const Error& error) {
    fail_with("error: io error when listing tests: " + error.debug_form() + "\n");
}

void list(TestList tests, const RunOptions& options) {
    auto output = make_stdout_output();
    auto formatter = make_listing_formatter(options, *output);
    if (Status listed = list_tests(tests, options, *formatter); !listed)
        fail_with_io_error(listed.error());
}

// True when every selected test passed.
bool run(TestList tests, const RunOptions& options) {
    const std::size_t thread_count =
        effective_thread_count(options, platform::env_var, platform::logical_processors());
    const bool use_colour = colour_wanted(options, platform::stdout_is_terminal());
    auto output = make_stdout_output();
    auto formatter = make_run_formatter(options, tests, *output, use_colour, thread_count > 1);
    auto driver = ReportDriver::create(*formatter, options);
    if (!driver) fail_with_io_error(driver.error());
    if (Status ran = run_tests(options, tests, thread_count, **driver); !ran)
        fail_with_io_error(ran.error());
    Result<bool> success = (*driver)->finish();
    if (!success) fail_with_io_error(success.error());
    return *success;
}

void read_options_and_go(TestList tests) {
    const std::vector<std::string> args = platform::argument_vector();
    CommandLineOutcome outcome = read_command_line(args, platform::env_var);
    if (const auto* help = std::get_if<HelpRequested>(&outcome)) {
        (void)platform::write_stdout(help->usage_text);
        return;
    }
    if (const auto* error = std::get_if<CommandLineError>(&outcome))
        fail_with("error: " + error->message + "\n");
    const auto& parsed = std::get<ParsedCommandLine>(outcome);
    for (const std::string& warning : parsed.warnings) (void)platform::write_stderr(warning);
    if (parsed.options.list) {
        list(tests, parsed.options);
        return;
    }
    // Tests abandoned by fail-fast may still run: end at once rather than unwinding statics.
    if (!run(tests, parsed.options)) platform::exit_now(kFailureStatus);
}

}  // namespace

void test_main_static(TestList tests) {
    platform::install_stack_overflow_handler();
    platform::write_standard_streams_as_bytes();
    try {
        read_options_and_go(tests);
    } catch (const PanicUnwind&) {
        // A panic on the main thread (a fatal setting, a refused thread): its report is
        // already on standard error.
        platform::exit_now(kFailureStatus);
    }
}

}  // namespace harness
