#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/setting_names.hpp"
#include "core/tags.hpp"
#include "execution/failed_checks.hpp"
#include "execution/fatal_report.hpp"
#include "execution/late_failures.hpp"
#include "execution/process_end.hpp"
#include "execution/runner.hpp"
#include "harness/main.hpp"
#include "harness/panic.hpp"
#include "harness/registration.hpp"
#include "options/command_line.hpp"
#include "platform/clock.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/host_name.hpp"
#include "platform/stack_overflow.hpp"
#include "platform/termination_request.hpp"
#include "reports/console_sections.hpp"
#include "reports/fatal_epilogue.hpp"
#include "reports/formatter_factory.hpp"
#include "reports/junit_ci_parts.hpp"
#include "reports/junit_formatter.hpp"
#include "reports/listing.hpp"
#include "reports/report_driver.hpp"
#include "reports/report_style_table.hpp"
#include "reports/tee_formatter.hpp"
#include "selection/name_check.hpp"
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
    if (platform::is_report_output_taken(error))
        return fail_with("error: " + std::string(platform::kReportOutputTaken) + "\n");
    return fail_with("error: io error when listing tests: " + error.debug_form() + "\n");
}

// A list with two tests of one name, or a name or ignore message that is not UTF-8, would
// make an ambiguous run or a broken report: the program stops before it lists or runs. The
// error line; none when the names are sound.
std::optional<std::string> bad_names_line(TestList tests) {
    const std::optional<NameProblem> problem = find_name_problem(tests);
    if (!problem) return std::nullopt;
    const std::string name = quoted_form(problem->test->name);
    switch (problem->kind) {
        case NameProblem::Kind::duplicate_name:
            return "error: more than one test is named " + name + duplicate_places(*problem) + "\n";
        case NameProblem::Kind::name_not_utf8:
            return "error: the test name " + name + " is not valid UTF-8\n";
        case NameProblem::Kind::ignore_message_not_utf8:
            return "error: the ignore message of the test " + name + " is not valid UTF-8\n";
    }
    return std::nullopt;
}

// A test whose tags are not words in brackets could never be selected by them.
std::optional<std::string> bad_tags_line(TestList tests) {
    for (const TestDescriptor* desc : tests)
        if (!parse_tags(desc->tags))
            return "error: the tags " + quoted_form(desc->tags) + " of the test " +
                   quoted_form(desc->name) + " are not words in brackets, such as \"[fast][db]\"\n";
    return std::nullopt;
}

// A tag expression that matches no test's tags is a mistake, not a green run.
std::optional<std::string> unmatched_tags_line(TestList tests, const RunOptions& options) {
    if (!options.tags) return std::nullopt;
    for (const TestDescriptor* desc : tests)
        if (options.tags->matches(*parse_tags(desc->tags))) return std::nullopt;
    return "error: the tag expression " + quoted_form(options.tags->text()) + " of " +
           std::string(kTagsVariable) + " matches no test\n";
}

// The runner that split the run across processes learns that this program honours it.
Status touch_shard_status_file(const RunOptions& options) {
    if (!options.shard || !options.shard_status_file) return {};
    return platform::write_file(*options.shard_status_file, "");
}

int fail_with_junit_error(const std::filesystem::path& path, const Error& error) {
    return fail_with("error: cannot write the JUnit document to " + path.string() + ": " +
                     error.debug_form() + "\n");
}

int fail_with_shard_status_error(const std::filesystem::path& path, const Error& error) {
    return fail_with("error: cannot write the shard status file " + path.string() + ": " +
                     error.debug_form() + "\n");
}

// The output files named for the run, refused before anything is written when one is a FIFO,
// a socket or a device; the error status, none when all are sound.
std::optional<int> refused_output_file(const RunOptions& options) {
    if (options.logfile)
        if (Status sound = platform::check_output_path(*options.logfile); !sound)
            return fail_with_io_error(sound.error());
    if (options.xml_output_file)
        if (Status sound = platform::check_output_path(*options.xml_output_file); !sound)
            return fail_with_junit_error(*options.xml_output_file, sound.error());
    if (options.shard && options.shard_status_file)
        if (Status sound = platform::check_output_path(*options.shard_status_file); !sound)
            return fail_with_shard_status_error(*options.shard_status_file, sound.error());
    return std::nullopt;
}

// The JUnit document's file, absolute so that a test that changes the directory does not move
// it, and emptied and kept open, so that no earlier run's document stands for this one and a
// run that ends early completes its own there.
struct JunitFile {
    std::filesystem::path path;
    platform::OutputFile open;
};

Result<JunitFile> prepared_junit_file(const std::filesystem::path& named) {
    Result<std::filesystem::path> path = platform::absolute_path(named);
    if (!path) return path.error();
    Result<platform::OutputFile> open = platform::OutputFile::create_or_truncate(*path);
    if (!open) return open.error();
    return JunitFile{std::move(*path), std::move(*open)};
}

// The JUnit file is a fatal report's target for one run.
class FatalReportFile {
  public:
    explicit FatalReportFile(const std::optional<JunitFile>& file) {
        if (file) set_fatal_report_file(&file->open);
    }
    ~FatalReportFile() { set_fatal_report_file(nullptr); }
    FatalReportFile(const FatalReportFile&) = delete;
    FatalReportFile& operator=(const FatalReportFile&) = delete;
};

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
    if (const std::optional<int> refused = refused_output_file(options)) return *refused;
    std::optional<JunitFile> junit_file;
    if (options.xml_output_file) {
        Result<JunitFile> prepared = prepared_junit_file(*options.xml_output_file);
        if (!prepared) return fail_with_junit_error(*options.xml_output_file, prepared.error());
        junit_file = std::move(*prepared);
    }
    // A document on standard output stays whole whatever else writes there during the run.
    if (chosen_style(options).document && !options.no_capture)
        if (Status kept = platform::keep_stdout_private(); !kept)
            return fail_with_io_error(kept.error());
    auto output = make_stdout_output();
    if (Status touched = touch_shard_status_file(options); !touched)
        return fail_with_shard_status_error(*options.shard_status_file, touched.error());
    auto console =
        make_run_formatter(options, name_width(tests), *output, use_colour, thread_count > 1);
    // With XML_OUTPUT_FILE, the JUnit document is made beside the console's report.
    StringOutput xml_document;
    JunitFormatter junit(
        {.output = xml_document,
         .time_options = options.time_options,
         .show_output = options.show_output},
        {.timestamp = iso_timestamp(static_cast<std::uint64_t>(platform::wall_clock_ns())),
         .host_name = platform::host_name()});
    TeeFormatter console_and_junit(*console, junit);
    ReportFormatter& formatter =
        options.xml_output_file ? static_cast<ReportFormatter&>(console_and_junit) : *console;
    auto driver = ReportDriver::create(formatter, options);
    if (!driver) return fail_with_io_error(driver.error());
    const FatalReportFile fatal_report_file(junit_file);
    (*driver)->keep_fatal_report(std::make_unique<FatalEpilogue>(*console));
    if (junit_file)
        (*driver)->keep_fatal_report(
            std::make_unique<FatalEpilogue>(junit, FatalReportTarget::junit_file));
    if (Status ran =
            run_tests(options, prepare_selected_run(tests, options), thread_count, **driver);
        !ran)
        return fail_with_io_error(ran.error());
    Result<bool> success = (*driver)->finish();
    if (!success) return fail_with_io_error(success.error());
    if (junit_file)
        if (Status written = junit_file->open.write_all(xml_document.text()); !written)
            return fail_with_junit_error(*options.xml_output_file, written.error());
    if (const std::size_t outside = checks_failed_outside_tests(); outside > 0)
        (void)platform::write_stderr(failed_outside_tests_line(outside));
    return *success && late_failures() == 0 ? kSuccessStatus : kFailureStatus;
}

int read_options_and_go(TestList tests, const Result<std::vector<std::string>>& args) {
    if (!args)
        return fail_with("error: failed to read the command line: " + args.error().display_form() +
                         "\n");
    CommandLineOutcome outcome = read_command_line(*args, platform::env_var, report_styles());
    if (const auto* help = std::get_if<HelpRequested>(&outcome)) {
        if (Status written = platform::write_stdout(help->usage_text); !written)
            return fail_with("error: io error when writing the usage text: " +
                             written.error().debug_form() + "\n");
        return kSuccessStatus;
    }
    if (const auto* error = std::get_if<CommandLineError>(&outcome))
        return fail_with("error: " + error->message + "\n");
    if (const auto* fatal = std::get_if<FatalSetting>(&outcome)) panic(fatal->message);
    const auto& parsed = std::get<ParsedCommandLine>(outcome);
    for (const std::string& warning : parsed.warnings) (void)platform::write_stderr(warning);
    if (std::optional<std::string> refused = bad_names_line(tests)) return fail_with(*refused);
    if (std::optional<std::string> refused = bad_tags_line(tests)) return fail_with(*refused);
    if (std::optional<std::string> refused = unmatched_tags_line(tests, parsed.options))
        return fail_with(*refused);
    return parsed.options.list ? list(tests, parsed.options) : run(tests, parsed.options);
}

// The exit status of the whole entry. Ends the process at once instead while a thread of the
// harness still runs: returning would let static destructors run under it.
int entry_status(TestList tests, const Result<std::vector<std::string>>& args) {
    platform::install_stack_overflow_handler();
    install_fatal_report();
    platform::write_standard_streams_as_bytes();
    int status = kFailureStatus;
    try {
        status = read_options_and_go(tests, args);
    } catch (const PanicUnwind&) {
        // A panic on the main thread (a fatal setting, a refused thread): its report is
        // already on standard error.
    }
    flush_standard_streams();
    // A termination request that arrived meanwhile ends the process by its signal, not by
    // this status.
    platform::hold_exit_while_terminating();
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
