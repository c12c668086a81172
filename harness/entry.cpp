#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "execution/runner.hpp"
#include "harness/main.hpp"
#include "harness/panic.hpp"
#include "options/command_line.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/stack_overflow.hpp"
#include "reports/formatter_factory.hpp"
#include "reports/junit_formatter.hpp"
#include "reports/listing.hpp"
#include "reports/report_driver.hpp"
#include "reports/tee_formatter.hpp"
#include "selection/name_check.hpp"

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

// A list with two tests of one name, or a name or ignore message that is not UTF-8, would
// make an ambiguous run or a broken report: the program stops before it lists or runs.
void refuse_bad_names(TestList tests) {
    const std::optional<NameProblem> problem = find_name_problem(tests);
    if (!problem) return;
    const std::string name = quoted_form(problem->test->name);
    switch (problem->kind) {
        case NameProblem::Kind::duplicate_name:
            fail_with("error: more than one test is named " + name + "\n");
        case NameProblem::Kind::name_not_utf8:
            fail_with("error: the test name " + name + " is not valid UTF-8\n");
        case NameProblem::Kind::ignore_message_not_utf8:
            fail_with("error: the ignore message of the test " + name + " is not valid UTF-8\n");
    }
}

// The runner that split the run across processes learns that this program honours it.
void touch_shard_status_file(const RunOptions& options) {
    if (!options.shard || !options.shard_status_file) return;
    if (Status touched = platform::write_file(*options.shard_status_file, ""); !touched)
        fail_with("error: cannot write the shard status file " +
                  options.shard_status_file->string() + ": " + touched.error().debug_form() + "\n");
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
    auto console = make_run_formatter(options, tests, *output, use_colour, thread_count > 1);
    // With XML_OUTPUT_FILE, the JUnit document is made beside the console's report.
    StringOutput xml_document;
    JunitFormatter junit(xml_document, options);
    TeeFormatter console_and_junit(*console, junit);
    ReportFormatter& formatter =
        options.xml_output_file ? static_cast<ReportFormatter&>(console_and_junit) : *console;
    auto driver = ReportDriver::create(formatter, options);
    if (!driver) fail_with_io_error(driver.error());
    if (Status ran = run_tests(options, tests, thread_count, **driver); !ran)
        fail_with_io_error(ran.error());
    Result<bool> success = (*driver)->finish();
    if (!success) fail_with_io_error(success.error());
    if (options.xml_output_file) {
        if (Status written = platform::write_file(*options.xml_output_file, xml_document.text());
            !written)
            fail_with("error: cannot write the JUnit document to " +
                      options.xml_output_file->string() + ": " + written.error().debug_form() +
                      "\n");
    }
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
    refuse_bad_names(tests);
    if (parsed.options.list) {
        list(tests, parsed.options);
        return;
    }
    touch_shard_status_file(parsed.options);
    // Tests abandoned by fail-fast may still run: end at once rather than unwinding statics.
    if (!run(tests, parsed.options)) platform::exit_now(kFailureStatus);
}

}  // namespace

void test_main_static(TestList tests) {
    platform::install_stack_overflow_handler();
    try {
        read_options_and_go(tests);
    } catch (const PanicUnwind&) {
        // A panic on the main thread (a fatal setting, a refused thread): its report is
        // already on standard error.
        platform::exit_now(kFailureStatus);
    }
}

}  // namespace harness
