/*
 * Pins the help text in two ways. One full golden text is compared byte for byte, with the program
 * name as its only variable part, so a change in wording, wrapping, padding or order of options
 * shows up at once. A second check counts the option rows in the listing itself, independently of
 * the golden text. The tests pass a fixed set of fake report styles, because the format row is
 * made from the styles the caller hands in.
 */
#include "options/usage_text.hpp"

#include "options/fake_report_styles_for_tests.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace harness {
namespace {

// Starts with a newline, which is the blank line between the usage line and "Options:". Rows whose
// description begins on the next line, and which have no value hint, end in a space, as after
// "--include-ignored"; an editor that strips trailing spaces breaks the comparison. The hint and
// the description lines of --format follow the fake styles, so they change together with those.
// The marker lines at the end are longer than the option rows because they are not wrapped.
constexpr std::string_view kOptionsAndExplanation = R"(
Options:
        --include-ignored 
                        Run ignored and not ignored tests
        --ignored       Run only ignored tests
        --force-run-in-process 
                        Forces tests to run in-process when panic=abort
        --exclude-should-panic 
                        Excludes tests marked as should_panic
        --test          Run tests and not benchmarks
        --bench         Run benchmarks instead of tests
        --list          List all tests and benchmarks
        --fail-fast     Don't start new tests after the first failure
    -h, --help          Display this message
        --logfile PATH  Write logs to the specified file (deprecated)
        --no-capture    don't capture stdout/stderr of each task, allow
                        printing directly
        --test-threads n_threads
                        Number of threads used for running tests in parallel
        --skip FILTER   Skip tests whose names contain FILTER (this flag can
                        be used multiple times)
    -q, --quiet         Display one character per test instead of one line.
                        Alias to --format=terse
        --exact         Exactly match filters rather than by substring
        --color auto|always|never
                        Configure coloring of output:
                        auto = colorize if stdout is a tty and tests are run
                        on serially (default);
                        always = always colorize output;
                        never = never colorize output;
        --format lines|doc
                        Configure formatting of output:
                        lines = Print a line per test;
                        doc = Output a document
        --show-output   Show captured stdout of successful tests
    -Z unstable-options Enable nightly-only flags:
                        unstable-options = Allow use of experimental features
        --report-time   Show execution time of each test.
                        Threshold values for colorized output can be
                        configured via
                        `HARNESS_TEST_TIME_UNIT`,
                        `HARNESS_TEST_TIME_INTEGRATION` and
                        `HARNESS_TEST_TIME_DOCTEST` environment variables.
                        Expected format of environment variable is
                        `VARIABLE=WARN_TIME,CRITICAL_TIME`.
                        Durations must be specified in milliseconds, e.g.
                        `500,2000` means that the warn time
                        is 0.5 seconds, and the critical time is 2 seconds.
                        Not available for --format=terse
        --ensure-time   Treat excess of the test execution time limit as
                        error.
                        Threshold values for this option can be configured via
                        `HARNESS_TEST_TIME_UNIT`,
                        `HARNESS_TEST_TIME_INTEGRATION` and
                        `HARNESS_TEST_TIME_DOCTEST` environment variables.
                        Expected format of environment variable is
                        `VARIABLE=WARN_TIME,CRITICAL_TIME`.
                        `CRITICAL_TIME` here means the limit that should not
                        be exceeded by test.
        --shuffle       Run tests in random order
        --shuffle-seed SEED
                        Run tests in random order; seed the random number
                        generator with SEED


The FILTER string is tested against the name of all tests, and only those
tests whose names contain the filter are run. Multiple filter strings may
be passed, which will run all tests matching any of the filters.

By default, all tests are run in parallel. This can be altered with the
--test-threads flag when running tests (set it to 1).

By default, the tests are run in alphabetical order. Use --shuffle to run
the tests in random order. Pass the generated "shuffle seed" to
--shuffle-seed to run the tests in the same order again. Note that
--shuffle and --shuffle-seed do not affect whether the tests are run in
parallel.

All tests have their standard output and standard error captured by default.
This can be overridden with the --no-capture flag to a value other than "0".
Logging is not captured by default.

Test Attributes:

    `HARNESS_TEST(name)`                      - Indicates a function is a test to be run. This function
                                                takes no arguments.
    `HARNESS_BENCH(name, bencher)`            - Indicates a function is a benchmark to be run. This
                                                function takes one argument (`harness::Bencher`).
    `.should_panic = harness::should_panic()` - This function (also labeled with `HARNESS_TEST(name)`) will only pass if
                                                the code causes a panic (an assertion failure or `harness::panic`)
                                                A message may be provided, which the failure string must
                                                contain: `.should_panic = harness::should_panic("foo")`.
    `.ignore = true`                          - When applied to a function which is already attributed as a
                                                test, then the test runner will ignore these tests during
                                                normal test runs. Running with --ignored or --include-ignored will run
                                                these tests.
)";

// Puts the varying usage line before the fixed rest; the program name goes in unchanged, just as
// usage_text must print it.
std::string expected_usage(std::string_view program) {
    return "Usage: " + std::string(program) + " [OPTIONS] [FILTERS...]\n" +
           std::string(kOptionsAndExplanation);
}

// The second argument is there to show that only the first element of the vector is read: "--help"
// must not appear in the usage line. On a failure, look for spaces at line ends first, as they are
// hard to see in the output.
TEST(UsageText, MatchesTheGoldenTextByteForByte) {
    const std::vector<std::string> args{"./bin/tests.exe", "--help"};
    EXPECT_EQ(usage_text(args, test_support::kFakeStyles), expected_usage("./bin/tests.exe"));
}

// The path is printed whole, with its directories, its backslashes and its extension, and not cut
// down to a file name. An empty argument vector has no first element to read, so the text falls
// back to three dots instead.
TEST(UsageText, NamesTheProgramAsGivenOrWithDotsWithoutArguments) {
    const std::vector<std::string> relative{"..\\tests\\race.exe"};
    EXPECT_EQ(usage_text(relative, test_support::kFakeStyles),
              expected_usage("..\\tests\\race.exe"));
    EXPECT_EQ(usage_text({}, test_support::kFakeStyles), expected_usage("..."));
}

// A row starts with four spaces and a dash, description lines with 24 spaces.
TEST(UsageText, ListsTheTwentyThreeVisibleEntriesAndNoHiddenAlias) {
    const std::string text = usage_text({}, test_support::kFakeStyles);
    // The 9 is the length of "Options:\n", so the listing starts at its first row. The "[OPTIONS]"
    // of the usage line does not match, being in capitals.
    const std::size_t begin = text.find("Options:\n") + 9;
    // The newline that ends the last row and the two after it form the first run of three, so this
    // finds the end of the listing and keeps the explanation out of the count.
    const std::size_t end = text.find("\n\n\n", begin);
    ASSERT_NE(end, std::string::npos);
    std::istringstream listing(text.substr(begin, end - begin));
    std::size_t rows = 0;
    // The dash of a row stands at column 4 when there is a short name and at column 8 when there
    // is only a long one, both below 24. A line of spaces alone, or an empty one, gives npos,
    // which fails the first comparison, so the index after it is never out of range.
    for (std::string line; std::getline(listing, line);)
        if (line.find_first_not_of(' ') < 24 && line[line.find_first_not_of(' ')] == '-') ++rows;
    EXPECT_EQ(rows, 23u);
    // The hidden spelling has no hyphen, so the visible "--no-capture" does not match it.
    EXPECT_EQ(text.find("nocapture"), std::string::npos);
}

}  // namespace
}  // namespace harness
