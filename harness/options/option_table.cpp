// The option table. Multi-line descriptions keep their 12-space indentation and paragraph
// breaks here; the usage layout drops both and rewraps the words.

#include "options/option_table.hpp"

namespace harness {

// The fallback is a view of the short_name member itself, one character long and without a
// terminating null, so it is valid only while this entry lives and must not be taken from a
// temporary copy. Of the rows in kReadOptions only the one with 'Z' has no long name and comes
// this way, giving "Z".
std::string_view OptionEntry::display_name() const {
    if (!long_name.empty()) return long_name;
    return std::string_view(&short_name, 1);
}

namespace {

// Adjacent literals are joined with nothing between them, so each piece has to carry its own line
// break and spaces. The three choices also stand in the hint of the color row, and the two have to
// change together.
constexpr std::string_view kColorDescription =
    "Configure coloring of output:\n"
    "            auto   = colorize if stdout is a tty and tests are run on serially (default);\n"
    "            always = always colorize output;\n"
    "            never  = never colorize output;\n";

// The word before "=" is also the hint of the 'Z' row, so both have to name the same value.
constexpr std::string_view kUnstableDescription =
    "Enable nightly-only flags:\n"
    "            unstable-options = Allow use of experimental features";

// An empty line separates paragraphs. Where a piece ends in a space instead of a line break, the
// sentence runs on into the next literal, as before `VARIABLE=WARN_TIME,CRITICAL_TIME`. The
// example agrees with parse_time_thresholds, which splits `500,2000` at the comma into a warn time
// of 500 ms and a critical time of 2000 ms.
constexpr std::string_view kReportTimeDescription =
    "Show execution time of each test.\n"
    "\n"
    "            Threshold values for colorized output can be configured via\n"
    "            `HARNESS_TEST_TIME_UNIT`, `HARNESS_TEST_TIME_INTEGRATION` and\n"
    "            `HARNESS_TEST_TIME_DOCTEST` environment variables.\n"
    "\n"
    "            Expected format of environment variable is "
    "`VARIABLE=WARN_TIME,CRITICAL_TIME`.\n"
    "            Durations must be specified in milliseconds, e.g. `500,2000` means that the "
    "warn time\n"
    "            is 0.5 seconds, and the critical time is 2 seconds.\n"
    "\n"
    "            Not available for --format=terse";

// Repeats the variables and the format given for report-time in a text of its own, so a change to
// either has to be made in both descriptions.
constexpr std::string_view kEnsureTimeDescription =
    "Treat excess of the test execution time limit as error.\n"
    "\n"
    "            Threshold values for this option can be configured via\n"
    "            `HARNESS_TEST_TIME_UNIT`, `HARNESS_TEST_TIME_INTEGRATION` and\n"
    "            `HARNESS_TEST_TIME_DOCTEST` environment variables.\n"
    "\n"
    "            Expected format of environment variable is "
    "`VARIABLE=WARN_TIME,CRITICAL_TIME`.\n"
    "\n"
    "            `CRITICAL_TIME` here means the limit that should not be exceeded by test.\n";

using enum OptionKind;

}  // namespace

// Each row must stand at the position of its Opt value, because option_entry indexes this array
// with the enum: Opt::skip is 12, and so is the index of the skip row. A missing row would still
// compile and leave an empty entry at the end. The nocapture row stays last, at index 23, since
// visible_options takes the first 23 rows. A new visible option therefore goes before it, with its
// Opt value at the same place and kVisibleOptionCount raised by one. The format row has no refusal
// text because being unstable is a property of each style.
const std::array<OptionEntry, kReadOptionCount> kReadOptions{{
    {'\0', "include-ignored", flag, "", "Run ignored and not ignored tests", ""},
    {'\0', "ignored", flag, "", "Run only ignored tests", ""},
    {'\0', "force-run-in-process", flag, "", "Forces tests to run in-process when panic=abort",
     "The \"force-run-in-process\" flag is only accepted on the nightly compiler with -Z "
     "unstable-options"},
    {'\0', "exclude-should-panic", flag, "", "Excludes tests marked as should_panic",
     "The \"exclude-should-panic\" flag is only accepted on the nightly compiler with -Z "
     "unstable-options"},
    {'\0', "test", flag, "", "Run tests and not benchmarks", ""},
    {'\0', "bench", flag, "", "Run benchmarks instead of tests", ""},
    {'\0', "list", flag, "", "List all tests and benchmarks", ""},
    {'\0', "fail-fast", flag, "", "Don't start new tests after the first failure",
     "The \"fail-fast\" flag is only accepted on the nightly compiler with -Z unstable-options"},
    {'h', "help", flag, "", "Display this message", ""},
    {'\0', "logfile", value, "PATH", "Write logs to the specified file (deprecated)", ""},
    {'\0', "no-capture", flag, "",
     "don't capture stdout/stderr of each task, allow printing directly", ""},
    {'\0', "test-threads", value, "n_threads",
     "Number of threads used for running tests in parallel", ""},
    {'\0', "skip", multi, "FILTER",
     "Skip tests whose names contain FILTER (this flag can be used multiple times)", ""},
    {'q', "quiet", flag, "",
     "Display one character per test instead of one line. Alias to --format=terse", ""},
    {'\0', "exact", flag, "", "Exactly match filters rather than by substring", ""},
    {'\0', "color", value, "auto|always|never", kColorDescription, ""},
    // Its hint and description come from the report styles (options/report_style_row.hpp).
    {'\0', "format", value, "", "", ""},
    {'\0', "show-output", flag, "", "Show captured stdout of successful tests", ""},
    {'Z', "", value, "unstable-options", kUnstableDescription, ""},
    {'\0', "report-time", flag, "", kReportTimeDescription,
     "The \"report-time\" flag is only accepted on the nightly compiler with -Z unstable-options"},
    {'\0', "ensure-time", flag, "", kEnsureTimeDescription,
     "The \"ensure-time\" flag is only accepted on the nightly compiler with -Z unstable-options"},
    {'\0', "shuffle", flag, "", "Run tests in random order",
     "The \"shuffle\" flag is only accepted on the nightly compiler with -Z unstable-options"},
    {'\0', "shuffle-seed", value, "SEED",
     "Run tests in random order; seed the random number generator with SEED",
     "The \"shuffle-seed\" option is only accepted on the nightly compiler with -Z "
     "unstable-options"},
    {'\0', "nocapture", flag, "", "", ""},
}};

}  // namespace harness
