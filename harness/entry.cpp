#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "execution/failed_checks.hpp"
#include "execution/process_end.hpp"
#include "execution/runner.hpp"
#include "harness/main.hpp"
#include "harness/panic.hpp"
#include "harness/registration.hpp"
#include "options/command_line.hpp"
#include "platform/environment.hpp"
#include "platform/stack_overflow.hpp"
#include "reports/formatter_factory.hpp"
#include "reports/listing.hpp"
#include "reports/report_driver.hpp"
#include "reports/report_styles.hpp"
#include "selection/select.hpp"

namespace harness {
namespace {

constexpr int kSuccessStatus = 0;
constexpr int kFailureStatus = 101;

// Every message is written unbuffered, before the status goes back.
int fail_with(std::string_view line) {
    (void)platform::write_stderr(line);
    return kFailureStatus;
}

int fail_with_io_error(const Error& error) {
    return fail_with("error: io error when listing tests: " + error.debug_form() + "\n");
}

int list(TestList tests, const RunOptions& options) {
    auto output = make_stdout_output();
    auto formatter = make_listing_formatter(options, *output);
    if (Status listed = list_tests(tests, options, *formatter); !listed)
        return fail_with_io_error(listed.error());
    return kSuccessStatus;
}

int run(TestList tests, const RunOptions& options) {
    const auto thread_count_read =
        effective_thread_count(options, platform::env_var, platform::logical_processors());
    if (!thread_count_read) panic(thread_count_read.error());
    const std::size_t thread_count = *thread_count_read;
    const bool use_colour = colour_wanted(options, platform::stdout_is_terminal());
    auto output = make_stdout_output();
    auto formatter = make_run_formatter(options, tests, *output, use_colour, thread_count > 1);
    auto driver = ReportDriver::create(*formatter, options);
    if (!driver) return fail_with_io_error(driver.error());
    if (Status ran =
            run_tests(options, prepare_selected_run(tests, options), thread_count, **driver);
        !ran)
        return fail_with_io_error(ran.error());
    Result<bool> success = (*driver)->finish();
    if (!success) return fail_with_io_error(success.error());
    if (const std::size_t outside = checks_failed_outside_tests(); outside > 0)
        (void)platform::write_stderr(failed_outside_tests_line(outside));
    return *success ? kSuccessStatus : kFailureStatus;
}

int read_options_and_go(TestList tests, const Result<std::vector<std::string>>& args) {
    if (!args)
        return fail_with("error: failed to read the command line: " + args.error().display_form() +
                         "\n");
    CommandLineOutcome outcome = read_command_line(*args, platform::env_var, report_styles());
    if (const auto* help = std::get_if<HelpRequested>(&outcome)) {
        (void)platform::write_stdout(help->usage_text);
        return kSuccessStatus;
    }
    if (const auto* error = std::get_if<CommandLineError>(&outcome))
        return fail_with("error: " + error->message + "\n");
    if (const auto* fatal = std::get_if<FatalSetting>(&outcome)) panic(fatal->message);
    const auto& parsed = std::get<ParsedCommandLine>(outcome);
    for (const std::string& warning : parsed.warnings) (void)platform::write_stderr(warning);
    return parsed.options.list ? list(tests, parsed.options) : run(tests, parsed.options);
}

// The exit status of the whole entry. Ends the process at once instead while a thread of the
// harness still runs: returning would let static destructors run under it.
int entry_status(TestList tests, const Result<std::vector<std::string>>& args) {
    platform::install_stack_overflow_handler();
    platform::write_standard_streams_as_bytes();
    int status = kFailureStatus;
    try {
        status = read_options_and_go(tests, args);
    } catch (const PanicUnwind&) {
        // A panic on the main thread (a fatal setting, a refused thread): its report is
        // already on standard error.
    }
    flush_standard_streams();
    if (harness_threads_running()) end_process_at_once(status);
    return status;
}

}  // namespace

int test_main(int argc, char** argv, TestList tests) {
    return entry_status(tests, platform::argument_vector(argc, argv));
}

int test_main(int argc, char** argv) {
    return test_main(argc, argv, registered_tests());
}

void test_main_static(TestList tests) {
    const int status = entry_status(tests, platform::argument_vector());
    if (status != kSuccessStatus) end_process(status);
}

}  // namespace harness
