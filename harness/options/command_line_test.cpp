/*
 * Checks the command-line reader, the thread-count resolver and the colour decision, mostly by
 * running tables of argument lists and environment variables through them. The usual path adds a
 * program name to a row's arguments, reads them against a fake environment, and compares one
 * alternative of the returned variant with expected text. Successful parses are compared through a
 * compact rendering that leaves out default values, so a row also proves that no other rendered
 * option changed. Error rows compare whole messages, and rows with several mistakes pin down which
 * check comes first. The fake environment also records the names looked up, which lets tests
 * assert that a setting was not consulted.
 */
#include "options/command_line.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "options/fake_environment_for_tests.hpp"
#include "options/fake_report_styles_for_tests.hpp"
#include "options/usage_text.hpp"

namespace harness {
namespace {

using test_support::FakeEnvironment;
using Args = std::vector<std::string>;
using Vars = std::map<std::string, std::string, std::less<>>;

// Opens only one half of the gate: unstable options also need `-Z unstable-options` on the command
// line. The tables use this map with and without that pair to show that neither half is enough
// alone.
const Vars kGate{{"HARNESS_BOOTSTRAP", "1"}};

// Takes its map by value so that it can add to it and return it. `emplace` keeps an existing key,
// so a caller that sets HARNESS_BOOTSTRAP itself keeps its own text.
Vars gate_and(Vars more) {
    more.emplace("HARNESS_BOOTSTRAP", "1");
    return more;
}

// The reader expects the program's path as the first element. Rows built without this step would
// lose their first real argument to that position.
Args with_program(Args args) {
    args.insert(args.begin(), "./tests");
    return args;
}

// Rows hold only the arguments after the program's path. Tests about the path itself, or about an
// empty vector, call `read_command_line` directly instead.
CommandLineOutcome read(const Args& args, const FakeEnvironment& env) {
    return read_command_line(with_program(args), env.lookup(), test_support::kFakeStyles);
}

// Supplies the command-line half of the gate and leaves the environment half to the row.
// `unstable({"--shuffle"})` becomes `-Z unstable-options --shuffle`, which is accepted only when
// HARNESS_BOOTSTRAP is also set.
Args unstable(Args more) {
    more.insert(more.begin(), {"-Z", "unstable-options"});
    return more;
}

// The quotes keep empty entries visible: `{"-", "", "x"}` gives `["-","","x"]`. Quotes inside an
// entry are not escaped, so such an entry would be ambiguous in an expected string.
std::string quoted_list(const std::vector<std::string>& texts) {
    std::string list = "[";
    // The list starts as the single character `[`, so a size above 1 means that an entry has
    // already been written and a comma is due. This holds after an empty entry too, since its two
    // quotes were added.
    for (const std::string& text : texts) list += (list.size() > 1 ? ",\"" : "\"") + text + "\"";
    return list + "]";
}

// Warn comes first and critical second, the same order as in the environment variables: a value of
// `500,2000` is rendered as `500,2000`.
std::string thresholds(const TimeThresholds& t) {
    return std::to_string(t.warn.count()) + "," + std::to_string(t.critical.count());
}

// The fields that differ from their defaults, in record order, so that a table row can say
// in a few words what a command line must produce.
std::string non_defaults(const RunOptions& o) {
    // Each field is written with a leading space and the first space is removed at the end, so no
    // line has to know whether something precedes it. The order of these lines is part of what the
    // expected strings spell out; moving one breaks rows that name several fields.
    std::ostringstream out;
    if (o.force_run_in_process) out << " force_run_in_process";
    if (o.exclude_should_panic) out << " exclude_should_panic";
    if (o.fail_fast) out << " fail_fast";
    // Prints unit, integration and doctest limits in that order, separated by semicolons, with
    // `;error` added when an excess counts as a failure. `--ensure-time` with no variables set
    // gives `50,100;500,1000;500,1000;error`.
    if (o.time_options)
        out << " time_options=" << thresholds(o.time_options->unit) << ";"
            << thresholds(o.time_options->integration) << ";" << thresholds(o.time_options->doctest)
            << (o.time_options->excess_is_error ? ";error" : "");
    if (o.shuffle) out << " shuffle";
    // Tests for presence, not for a non-zero value, so a seed of 0 is still shown as
    // `shuffle_seed=0`.
    if (o.shuffle_seed) out << " shuffle_seed=" << *o.shuffle_seed;
    if (o.exact) out << " exact";
    if (o.list) out << " list";
    if (!o.skip.empty()) out << " skip=" << quoted_list(o.skip);
    if (o.run_benchmarks) out << " run_benchmarks";
    // This flag is on by default, so it is the negative that gets printed. `--bench` alone
    // switches it off, while `--bench --test` leaves it on and shows only `run_benchmarks`.
    if (!o.run_tests) out << " !run_tests";
    // An empty path still counts as a given one: `--logfile=` renders as `logfile=""`, distinct
    // from no logfile at all.
    if (o.logfile) out << " logfile=\"" << o.logfile->string() << "\"";
    // The default, `exclude_ignored`, prints nothing, and the two other modes tested here cannot
    // both match.
    if (o.ignored_mode == IgnoredMode::include_ignored) out << " include_ignored";
    if (o.ignored_mode == IgnoredMode::only_ignored) out << " only_ignored";
    if (!o.filters.empty()) out << " filters=" << quoted_list(o.filters);
    if (o.no_capture) out << " no_capture";
    if (o.test_threads) out << " test_threads=" << *o.test_threads;
    if (o.color == ColorChoice::always) out << " color=always";
    if (o.color == ColorChoice::never) out << " color=never";
    // `lines` is the default because it is the first of the fake styles; with another default
    // style, rows without a format would start to print one.
    if (o.format != "lines") out << " format=" << o.format;
    if (o.show_output) out << " show_output";
    if (o.panic_abort) out << " panic_abort";
    const std::string text = out.str();
    // The empty case must be handled apart, because `substr(1)` on an empty string throws
    // `std::out_of_range`.
    return text.empty() ? text : text.substr(1);
}

// Spells out individual fields besides the compact rendering, so the meaning of an empty
// rendering, on which the tables below depend, is itself checked.
TEST(CommandLine, NoArgumentsGiveTheDefaults) {
    const FakeEnvironment env;
    // The second vector lacks even the program's path. The reader must accept it and give the same
    // defaults.
    for (const Args& args : {Args{"./tests"}, Args{}}) {
        const CommandLineOutcome outcome =
            read_command_line(args, env.lookup(), test_support::kFakeStyles);
        ASSERT_TRUE(std::holds_alternative<ParsedCommandLine>(outcome));
        const auto& parsed = std::get<ParsedCommandLine>(outcome);
        const RunOptions& o = parsed.options;
        EXPECT_EQ(non_defaults(o), "");
        EXPECT_FALSE(o.time_options.has_value());
        EXPECT_FALSE(o.shuffle_seed.has_value());
        EXPECT_FALSE(o.logfile.has_value());
        EXPECT_FALSE(o.test_threads.has_value());
        EXPECT_TRUE(o.run_tests);
        EXPECT_EQ(o.color, ColorChoice::auto_);
        EXPECT_EQ(o.format, "lines");
        EXPECT_EQ(o.ignored_mode, IgnoredMode::exclude_ignored);
        EXPECT_TRUE(parsed.warnings.empty());
    }
}

// One row of a successful parse: arguments without the program's path, the variables that are set,
// and the expected text from `non_defaults`. An empty `fields` means that the defaults remain.
struct ParseCase {
    Args args;
    Vars vars;
    std::string fields;
};

// The explicit `Args` parameter lets the trace messages of both table runners print a row the same
// way.
std::string shown(const Args& args) {
    return ::testing::PrintToString(args);
}

// Runs the rows in order, with a new environment for each so that variables do not carry over. A
// wrong kind of outcome ends this helper and skips the rows after it, while a mismatch in the
// fields is recorded and the loop goes on.
void expect_fields(const std::vector<ParseCase>& cases) {
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const FakeEnvironment env(c.vars);
        const CommandLineOutcome outcome = read(c.args, env);
        // Must come before `std::get`, which throws when the variant holds another alternative. On
        // failure the reader's own message is shown if there is one; the text `help` is what the
        // remaining alternatives print.
        ASSERT_TRUE(std::holds_alternative<ParsedCommandLine>(outcome))
            << (std::holds_alternative<CommandLineError>(outcome)
                    ? std::get<CommandLineError>(outcome).message
                    : "help");
        // Compares the whole rendering, so an option that was set by mistake fails the row just as
        // a missing one does.
        EXPECT_EQ(non_defaults(std::get<ParsedCommandLine>(outcome).options), c.fields);
    }
}

// Covers spelling, defaults and precedence. After `--`, words are filters even if they look like
// options, and a value-taking option consumes the next word whatever it is: `--skip --list` skips
// `--list` and does not turn on listing. An explicit `--format` beats `-q` in either order.
// HARNESS_NOCAPTURE is off only for the text `0`, and the flag wins over it. Without `-Z`, the
// shuffle variables have no effect, so a seed of `x` does no harm there.
TEST(CommandLine, ParsesToTheExpectedFields) {
    expect_fields(
        {ParseCase{{"foo", "--exact", "--", "--bar"}, {}, R"(exact filters=["foo","--bar"])"},
         ParseCase{{"--", "--list", "-h"}, {}, R"(filters=["--list","-h"])"},
         ParseCase{{"-", "", "x"}, {}, R"(filters=["-","","x"])"},
         ParseCase{{"b", "--list", "a"}, {}, R"(list filters=["b","a"])"},
         ParseCase{{"--skip", "a", "--skip", "b"}, {}, R"(skip=["a","b"])"},
         ParseCase{{"--skip=", "--skip", "--list"}, {}, R"(skip=["","--list"])"},
         ParseCase{{"--logfile", "--"}, {}, R"(logfile="--")"},
         ParseCase{{"--logfile="}, {}, R"(logfile="")"},
         ParseCase{{"--logfile=out.txt", "x"}, {}, R"(logfile="out.txt" filters=["x"])"},
         ParseCase{{"-q"}, {}, "format=doc"}, ParseCase{{"--quiet"}, {}, "format=doc"},
         ParseCase{{"-q", "--format", "lines"}, {}, ""}, ParseCase{{"--format=lines"}, {}, ""},
         ParseCase{{"--test-threads", "+4"}, {}, "test_threads=4"},
         ParseCase{
             {"--test-threads=18446744073709551615"}, {}, "test_threads=18446744073709551615"},
         ParseCase{{"--bench"}, {}, "run_benchmarks !run_tests"},
         ParseCase{{"--bench", "--test"}, {}, "run_benchmarks"}, ParseCase{{"--test"}, {}, ""},
         ParseCase{{"--include-ignored"}, {}, "include_ignored"},
         ParseCase{{"--ignored"}, {}, "only_ignored"},
         ParseCase{
             {"--exact", "--show-output", "--color=always"}, {}, "exact color=always show_output"},
         ParseCase{{"--color", "never"}, {}, "color=never"}, ParseCase{{"--color", "auto"}, {}, ""},
         ParseCase{{"--no-capture"}, {}, "no_capture"},
         ParseCase{{"--nocapture"}, {}, "no_capture"},
         ParseCase{{}, {{"HARNESS_NOCAPTURE", "0"}}, ""},
         ParseCase{{}, {{"HARNESS_NOCAPTURE", "1"}}, "no_capture"},
         ParseCase{{}, {{"HARNESS_NOCAPTURE", "false"}}, "no_capture"},
         ParseCase{{}, {{"HARNESS_NOCAPTURE", ""}}, "no_capture"},
         ParseCase{{"--no-capture"}, {{"HARNESS_NOCAPTURE", "0"}}, "no_capture"},
         ParseCase{{"--nocapture"}, {{"HARNESS_NOCAPTURE", "0"}}, "no_capture"},
         // The short cluster: a value-taking entry ends it and takes the rest as its value.
         ParseCase{{"-qZunstable-options", "--shuffle"}, kGate, "shuffle format=doc"},
         ParseCase{{"-Zunstable-options", "--format", "doc"}, kGate, "format=doc"},
         ParseCase{{"-Z", "unstable-options", "--format=doc"}, kGate, "format=doc"},
         ParseCase{unstable({"--format", "doc", "-q"}), kGate, "format=doc"},
         // The gate opens for any text of the bootstrap variable, even empty or "0".
         ParseCase{unstable({"--shuffle"}), {{"HARNESS_BOOTSTRAP", ""}}, "shuffle"},
         ParseCase{unstable({"--shuffle"}), {{"HARNESS_BOOTSTRAP", "0"}}, "shuffle"},
         ParseCase{unstable({"--force-run-in-process", "--exclude-should-panic", "--fail-fast"}),
                   kGate, "force_run_in_process exclude_should_panic fail_fast"},
         ParseCase{unstable({}), gate_and({{"HARNESS_SHUFFLE", "1"}}), "shuffle"},
         ParseCase{unstable({}), gate_and({{"HARNESS_SHUFFLE", ""}}), "shuffle"},
         ParseCase{unstable({}), gate_and({{"HARNESS_SHUFFLE", "0"}}), ""},
         ParseCase{{}, gate_and({{"HARNESS_SHUFFLE", "1"}, {"HARNESS_SHUFFLE_SEED", "x"}}), ""},
         ParseCase{unstable({"--shuffle-seed", "+42"}), kGate, "shuffle_seed=42"},
         ParseCase{unstable({"--shuffle-seed=18446744073709551615"}), kGate,
                   "shuffle_seed=18446744073709551615"},
         ParseCase{unstable({"--shuffle-seed=0"}), kGate, "shuffle_seed=0"},
         ParseCase{unstable({}), gate_and({{"HARNESS_SHUFFLE_SEED", "7"}}), "shuffle_seed=7"},
         ParseCase{unstable({"--shuffle-seed", "5"}), gate_and({{"HARNESS_SHUFFLE_SEED", "x"}}),
                   "shuffle_seed=5"},
         ParseCase{unstable({"--report-time"}), kGate, "time_options=50,100;500,1000;500,1000"},
         ParseCase{unstable({"--ensure-time"}), kGate,
                   "time_options=50,100;500,1000;500,1000;error"},
         ParseCase{unstable({"--report-time", "--ensure-time"}),
                   gate_and({{"HARNESS_TEST_TIME_INTEGRATION", "500,2000"}}),
                   "time_options=50,100;500,2000;500,1000;error"},
         // Without a time option the thresholds are never read, so bad values do no harm.
         ParseCase{unstable({}), gate_and({{"HARNESS_TEST_TIME_UNIT", "bad"}}), ""}});
}

// The deprecation notice travels in the result instead of being printed, and parsing still
// succeeds. The exact comparison also proves that no newline is part of the text.
TEST(CommandLine, LogfileBringsTheDeprecationWarningWithoutLineEnd) {
    const FakeEnvironment env;
    // `std::get` without a prior check throws if the outcome is not a successful parse, which
    // googletest by default reports as a failure of this test.
    const auto with_log = std::get<ParsedCommandLine>(read({"--logfile", "out.txt"}, env));
    EXPECT_EQ(with_log.warnings, std::vector<std::string>{"warning: `--logfile` is deprecated"});
    const auto without = std::get<ParsedCommandLine>(read({"--list"}, env));
    EXPECT_TRUE(without.warnings.empty());
}

// Help beats the semantic checks: the rows include an unknown format, zero threads, both ignored
// options and a gated flag without the gate. It does not beat reading errors, as the row `--help
// --bogus` in the error table shows.
TEST(CommandLine, EveryHelpFormGivesTheSameUsageText) {
    const FakeEnvironment env;
    // Built from the program's path alone, yet compared with the text for longer command lines, so
    // the usage text must not depend on the arguments after the path.
    const std::string expected = usage_text(with_program({}), test_support::kFakeStyles);
    for (const Args& args :
         {Args{"--help"}, Args{"-h"}, Args{"-hq"}, Args{"-qh"}, Args{"-h", "--exact", "foo"},
          Args{"--help", "--format", "xml"}, Args{"--list", "--shuffle", "--test-threads=0", "-h"},
          Args{"--include-ignored", "--ignored", "--help"}, Args{"-Z", "unstable-options", "-h"}}) {
        const CommandLineOutcome outcome = read(args, env);
        // A bad outcome leaves the test here, before `std::get` could throw. `args.front()` is
        // valid because none of the rows is empty.
        ASSERT_TRUE(std::holds_alternative<HelpRequested>(outcome)) << args.front();
        EXPECT_EQ(std::get<HelpRequested>(outcome).usage_text, expected);
    }
    // Help wins before the gate is examined: the bootstrap variable is not even looked up.
    EXPECT_TRUE(env.looked_up().empty());
}

// Calls the reader directly because the helper would put `./tests` in front. The relative path,
// its backslashes and the `.exe` ending must all reach the usage line unchanged.
TEST(CommandLine, HelpNamesTheProgramAsGiven) {
    const FakeEnvironment env;
    const Args args{"..\\bin\\race.exe", "-h"};
    const CommandLineOutcome outcome =
        read_command_line(args, env.lookup(), test_support::kFakeStyles);
    ASSERT_TRUE(std::holds_alternative<HelpRequested>(outcome));
    EXPECT_TRUE(std::get<HelpRequested>(outcome).usage_text.starts_with(
        "Usage: ..\\bin\\race.exe [OPTIONS] [FILTERS...]\n\nOptions:\n"));
}

// One row of a refused command line. The message is the bare text, without the `error: ` prefix or
// line end that are added when it is written out.
struct ErrorCase {
    Args args;
    Vars vars;
    std::string message;
};

// Fatal settings are a separate alternative and do not pass here, so a row also proves that the
// problem is reported as an ordinary command-line error. The first row with a wrong kind of
// outcome ends the helper.
void expect_errors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const FakeEnvironment env(c.vars);
        const CommandLineOutcome outcome = read(c.args, env);
        ASSERT_TRUE(std::holds_alternative<CommandLineError>(outcome));
        EXPECT_EQ(std::get<CommandLineError>(outcome).message, c.message);
    }
}

// Begins with a space because it directly follows the word `flag`, `option` or `format` in the
// assembled message.
constexpr const char* kRefusalTail =
    " is only accepted on the nightly compiler with -Z unstable-options";

// Adds only the opening quote; the caller passes the closing one together with the noun.
// `refusal("shuffle\" flag")` therefore begins `The "shuffle" flag is only accepted`.
std::string refusal(const std::string& what) {
    return "The \"" + what + kRefusalTail;
}

// These errors arise while words are matched against the option table, before values are judged.
// Names must match exactly, in case and in full, so `--hel` is unknown. An unknown name is
// reported without its `=value` part, and a short option by its whole character, even when that
// takes two bytes. A repeat counts across spellings: `-h --help` is a second `help`. Since repeats
// are examined last, `-h -h --bogus` reports the unknown option.
TEST(CommandLine, ReadingErrorsGiveTheExactMessage) {
    expect_errors(
        {ErrorCase{{"--bogus"}, {}, "Unrecognized option: 'bogus'"},
         ErrorCase{{"--help", "--bogus"}, {}, "Unrecognized option: 'bogus'"},
         ErrorCase{{"--bogus=1"}, {}, "Unrecognized option: 'bogus'"},
         ErrorCase{{"--Help"}, {}, "Unrecognized option: 'Help'"},
         ErrorCase{{"--hel"}, {}, "Unrecognized option: 'hel'"},
         ErrorCase{{"--=x"}, {}, "Unrecognized option: ''"},
         ErrorCase{{"-x"}, {}, "Unrecognized option: 'x'"},
         ErrorCase{{"-qx"}, {}, "Unrecognized option: 'x'"},
         ErrorCase{{"-H"}, {}, "Unrecognized option: 'H'"},
         ErrorCase{{"-\xC3\xA9"}, {}, "Unrecognized option: '\xC3\xA9'"},
         ErrorCase{{"--list=yes"}, {}, "Option 'list' does not take an argument"},
         ErrorCase{{"--list="}, {}, "Option 'list' does not take an argument"},
         ErrorCase{{"--help=1"}, {}, "Option 'help' does not take an argument"},
         ErrorCase{{"--nocapture=1"}, {}, "Option 'nocapture' does not take an argument"},
         ErrorCase{{"--format"}, {}, "Argument to option 'format' missing"},
         ErrorCase{{"--skip"}, {}, "Argument to option 'skip' missing"},
         ErrorCase{{"-Z"}, {}, "Argument to option 'Z' missing"},
         ErrorCase{{"-qZ"}, {}, "Argument to option 'Z' missing"},
         // The first reading error met in command-line order is the one reported.
         ErrorCase{{"--list=1", "--bogus"}, {}, "Option 'list' does not take an argument"},
         ErrorCase{{"--bogus", "--list=1"}, {}, "Unrecognized option: 'bogus'"},
         ErrorCase{{"-h", "-h"}, {}, "Option 'help' given more than once"},
         ErrorCase{{"-h", "--help"}, {}, "Option 'help' given more than once"},
         ErrorCase{{"-q", "-q"}, {}, "Option 'quiet' given more than once"},
         ErrorCase{{"-qq"}, {}, "Option 'quiet' given more than once"},
         ErrorCase{{"-Z", "a", "-Z", "b"}, {}, "Option 'Z' given more than once"},
         ErrorCase{
             {"--color", "auto", "--color", "never"}, {}, "Option 'color' given more than once"},
         ErrorCase{{"--nocapture", "--nocapture"}, {}, "Option 'nocapture' given more than once"},
         // Repeats are examined in table order, after everything was read.
         ErrorCase{{"--list", "--list", "--ignored", "--ignored"},
                   {},
                   "Option 'ignored' given more than once"},
         ErrorCase{{"-h", "-h", "--bogus"}, {}, "Unrecognized option: 'bogus'"}});
}

// These command lines are read without error and then fail a check. The order runs from `-Z`
// through the gated options to conflicts and values. Without the gate, `--shuffle-seed x` is
// refused as unstable before its text is parsed as a number. Among values, the thread count
// precedes colour and colour precedes format, so `--format xml --color bad` complains about
// colour. A thread count of `0` or `+0` is a valid number and gets its own message, unlike `-1`,
// which fails at the minus sign.
TEST(CommandLine, FailedChecksGiveTheExactMessage) {
    expect_errors(
        {ErrorCase{{"-Z", "unstable-options"},
                   {},
                   "the option `Z` is only accepted on the nightly compiler"},
         ErrorCase{{"-Z", "x"}, {}, "the option `Z` is only accepted on the nightly compiler"},
         ErrorCase{{"-Z", "x"}, kGate, "Unrecognized option to `Z`"},
         ErrorCase{
             {"-Z", "Unstable-options"}, {{"HARNESS_BOOTSTRAP", ""}}, "Unrecognized option to `Z`"},
         ErrorCase{{"--force-run-in-process"}, kGate, refusal("force-run-in-process\" flag")},
         ErrorCase{{"--exclude-should-panic"}, {}, refusal("exclude-should-panic\" flag")},
         ErrorCase{{"--fail-fast"}, {}, refusal("fail-fast\" flag")},
         ErrorCase{{"--report-time"}, {}, refusal("report-time\" flag")},
         ErrorCase{{"--ensure-time"}, {}, refusal("ensure-time\" flag")},
         ErrorCase{{"--shuffle"}, kGate, refusal("shuffle\" flag")},
         ErrorCase{{"--shuffle-seed", "1"}, {}, refusal("shuffle-seed\" option")},
         ErrorCase{{"--format", "doc"}, {}, refusal("doc\" format")},
         ErrorCase{{"--format", "doc"}, kGate, refusal("doc\" format")},
         // Refusals come in the order of the checks, not of the command line.
         ErrorCase{
             {"--fail-fast", "--force-run-in-process"}, {}, refusal("force-run-in-process\" flag")},
         ErrorCase{
             {"--fail-fast", "--exclude-should-panic"}, {}, refusal("exclude-should-panic\" flag")},
         ErrorCase{{"--shuffle", "--report-time"}, {}, refusal("report-time\" flag")},
         ErrorCase{{"--ensure-time", "--fail-fast"}, {}, refusal("fail-fast\" flag")},
         ErrorCase{{"--shuffle-seed", "1", "--shuffle"}, {}, refusal("shuffle\" flag")},
         ErrorCase{
             {"--format", "doc", "--shuffle-seed", "x"}, {}, refusal("shuffle-seed\" option")},
         ErrorCase{{"--include-ignored", "--ignored"},
                   {},
                   "the options --include-ignored and --ignored are mutually exclusive"},
         ErrorCase{{"--test-threads", "0"}, {}, "argument for --test-threads must not be 0"},
         ErrorCase{{"--test-threads", "+0"}, {}, "argument for --test-threads must not be 0"},
         ErrorCase{{"--test-threads", "-1"},
                   {},
                   "argument for --test-threads must be a number > 0 (error: invalid digit found "
                   "in string)"},
         ErrorCase{{"--test-threads="},
                   {},
                   "argument for --test-threads must be a number > 0 (error: cannot parse integer "
                   "from empty string)"},
         ErrorCase{{"--test-threads", "99999999999999999999"},
                   {},
                   "argument for --test-threads must be a number > 0 (error: number too large to "
                   "fit in target type)"},
         ErrorCase{{"--test-threads", "+"},
                   {},
                   "argument for --test-threads must be a number > 0 (error: invalid digit found "
                   "in string)"},
         ErrorCase{{"--test-threads", " 4"},
                   {},
                   "argument for --test-threads must be a number > 0 (error: invalid digit found "
                   "in string)"},
         ErrorCase{{"--test-threads", "4x"},
                   {},
                   "argument for --test-threads must be a number > 0 (error: invalid digit found "
                   "in string)"},
         ErrorCase{unstable({"--shuffle-seed", "x"}), kGate,
                   "argument for --shuffle-seed must be a number (error: invalid digit found in "
                   "string)"},
         ErrorCase{unstable({"--shuffle-seed="}), kGate,
                   "argument for --shuffle-seed must be a number (error: cannot parse integer from "
                   "empty string)"},
         ErrorCase{unstable({"--shuffle-seed", "18446744073709551616"}), kGate,
                   "argument for --shuffle-seed must be a number (error: number too large to fit "
                   "in target type)"},
         ErrorCase{unstable({"--shuffle-seed", "-"}), kGate,
                   "argument for --shuffle-seed must be a number (error: invalid digit found in "
                   "string)"},
         ErrorCase{{"--color", "sometimes"},
                   {},
                   "argument for --color must be auto, always, or never (was sometimes)"},
         ErrorCase{{"--color", "Always"},
                   {},
                   "argument for --color must be auto, always, or never (was Always)"},
         ErrorCase{{"--color="}, {}, "argument for --color must be auto, always, or never (was )"},
         ErrorCase{{"--format", "xml"}, {}, "argument for --format must be lines or doc (was xml)"},
         ErrorCase{
             {"--format", "--list"}, {}, "argument for --format must be lines or doc (was --list)"},
         ErrorCase{unstable({"--format", "DOC"}), kGate,
                   "argument for --format must be lines or doc (was DOC)"},
         ErrorCase{
             {"-q", "--format", "xml"}, {}, "argument for --format must be lines or doc (was xml)"},
         // Later checks are not examined once an earlier one has failed.
         ErrorCase{{"--include-ignored", "--ignored", "--test-threads", "0"},
                   {},
                   "the options --include-ignored and --ignored are mutually exclusive"},
         ErrorCase{{"--test-threads", "0", "--color", "bad"},
                   {},
                   "argument for --test-threads must not be 0"},
         ErrorCase{{"--format", "xml", "--color", "bad"},
                   {},
                   "argument for --color must be auto, always, or never (was bad)"}});
}

// Bad environment values give a different alternative from bad options, because the entry panics
// on them instead of printing an error line. They matter only when consulted: the seed variable is
// read here because the gate is open and no `--shuffle-seed` is given, and the time limits because
// a time option is present.
TEST(CommandLine, FatalEnvironmentValuesStopReadingWithTheirMessage) {
    struct Case {
        Args args;
        Vars vars;
        std::string message;
    };
    // The third row's seed is one more than the largest unsigned 64-bit value, so overflow gets
    // the same message as text that is no number. In the fourth, 2000 to warn exceeds 500 as
    // critical; equal limits would pass, as the message says.
    const std::vector<Case> cases{
        {unstable({}), gate_and({{"HARNESS_SHUFFLE_SEED", "x"}}),
         "HARNESS_SHUFFLE_SEED is `x`, should be a number."},
        {unstable({}), gate_and({{"HARNESS_SHUFFLE_SEED", ""}}),
         "HARNESS_SHUFFLE_SEED is ``, should be a number."},
        {unstable({}), gate_and({{"HARNESS_SHUFFLE_SEED", "18446744073709551616"}}),
         "HARNESS_SHUFFLE_SEED is `18446744073709551616`, should be a number."},
        {unstable({"--ensure-time"}), gate_and({{"HARNESS_TEST_TIME_INTEGRATION", "2000,500"}}),
         "Test execution warn time should be less or equal to the critical time"},
        {unstable({"--report-time"}), gate_and({{"HARNESS_TEST_TIME_DOCTEST", "500"}}),
         "Duration variable HARNESS_TEST_TIME_DOCTEST expected to have 2 numbers separated by "
         "comma, but got 500"},
    };
    for (const Case& c : cases) {
        const FakeEnvironment env(c.vars);
        const CommandLineOutcome outcome = read(c.args, env);
        const auto* fatal = std::get_if<FatalSetting>(&outcome);
        // Stops the test when the outcome is another alternative, since the next line dereferences
        // the pointer.
        ASSERT_NE(fatal, nullptr) << c.message;
        EXPECT_EQ(fatal->message, c.message);
    }
}

// Pins both the set of variables read and their order, so adding a lookup or moving a check
// changes the expected lists. A flag on the command line removes the matching lookup:
// `--nocapture` drops HARNESS_NOCAPTURE, and `--shuffle` with `--shuffle-seed` drops both shuffle
// variables. The time limits are looked up only with a time option.
TEST(CommandLine, ConsultsOnlyTheSettingsItNeedsInCheckOrder) {
    struct Case {
        Args args;
        std::vector<std::string> looked_up;
    };
    // The bootstrap variable is set for all rows, yet the first two never ask for it because they
    // have no `-Z`. The row `-Z x` stops right after that one lookup, since its value is refused.
    const std::vector<Case> cases{
        {{},
         {"HARNESS_NOCAPTURE", "TEST_TOTAL_SHARDS", "TEST_SHARD_INDEX", "XML_OUTPUT_FILE",
          "HARNESS_TAGS"}},
        {{"--no-capture"},
         {"TEST_TOTAL_SHARDS", "TEST_SHARD_INDEX", "XML_OUTPUT_FILE", "HARNESS_TAGS"}},
        {{"-Z", "x"}, {"HARNESS_BOOTSTRAP"}},
        {unstable({}),
         {"HARNESS_BOOTSTRAP", "HARNESS_SHUFFLE", "HARNESS_SHUFFLE_SEED", "HARNESS_NOCAPTURE",
          "TEST_TOTAL_SHARDS", "TEST_SHARD_INDEX", "XML_OUTPUT_FILE", "HARNESS_TAGS"}},
        {unstable({"--report-time", "--shuffle", "--shuffle-seed=1", "--nocapture"}),
         {"HARNESS_BOOTSTRAP", "HARNESS_TEST_TIME_UNIT", "HARNESS_TEST_TIME_INTEGRATION",
          "HARNESS_TEST_TIME_DOCTEST", "TEST_TOTAL_SHARDS", "TEST_SHARD_INDEX", "XML_OUTPUT_FILE",
          "HARNESS_TAGS"}},
    };
    for (const Case& c : cases) {
        // Created anew for each row so that the recorded names belong to a single reading.
        const FakeEnvironment env(kGate);
        (void)read(c.args, env);
        // The outcome was discarded above because the record of lookups is the only result under
        // test, which lets a failing command line share the table with successful ones.
        EXPECT_EQ(env.looked_up(), c.looked_up) << ::testing::PrintToString(c.args);
    }
}

// Shows the fallback order one source at a time, ending with the processor count.
TEST(EffectiveThreadCount, PrefersTheOptionThenTheVariableThenTheProcessors) {
    struct Case {
        std::optional<std::size_t> option;
        Vars vars;
        std::size_t processors;
        std::size_t expected;
    };
    // In the first row the option gives 3 and the variable's text `bad` causes no error, so the
    // variable does not matter once the option is set. The last row has no option, no variable and
    // a processor count of 0, and must still give 1, so that at least one test can run.
    const std::vector<Case> cases{
        {3, {{"HARNESS_TEST_THREADS", "bad"}}, 8, 3},
        {std::nullopt, {{"HARNESS_TEST_THREADS", "5"}}, 8, 5},
        {std::nullopt, {{"HARNESS_TEST_THREADS", "+2"}}, 8, 2},
        {std::nullopt, {}, 8, 8},
        {std::nullopt, {}, 0, 1},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.test_threads = c.option;
        const FakeEnvironment env(c.vars);
        EXPECT_EQ(effective_thread_count(options, env.lookup(), c.processors).value(), c.expected);
    }
}

// Zero is rejected along with empty text, signs without a usable number, words and values too
// large for the type, all with the same message.
TEST(EffectiveThreadCount, ABadVariableIsFatalEveryTimeItIsRead) {
    for (const std::string value : {"0", "", "-1", "+", "two", "99999999999999999999"}) {
        const FakeEnvironment env({{"HARNESS_TEST_THREADS", value}});
        // The second call with the same environment must fail like the first, which shows that a
        // bad value is neither remembered as handled nor replaced by the processor count of 4.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto count = effective_thread_count({}, env.lookup(), 4);
            // The error text may be read only after this has confirmed that there is no value; a
            // failure names the variable's text that was wrongly accepted.
            ASSERT_FALSE(count.ok()) << value;
            EXPECT_EQ(count.error(),
                      "HARNESS_TEST_THREADS is `" + value + "`, should be a positive integer.");
        }
    }
}

// The explicit choices are tested against the conditions that would decide otherwise: `always`
// without a terminal and with capture off, `never` with a terminal and capture on. For `auto_`,
// the three rows show that a terminal and active capture are both needed; losing either one turns
// colour off.
TEST(ColourWanted, AlwaysAndNeverWinAutoNeedsATerminalAndCapture) {
    struct Case {
        ColorChoice color;
        bool no_capture;
        bool terminal;
        bool expected;
    };
    const std::vector<Case> cases{
        {ColorChoice::always, true, false, true},  {ColorChoice::never, false, true, false},
        {ColorChoice::auto_, false, true, true},   {ColorChoice::auto_, true, true, false},
        {ColorChoice::auto_, false, false, false},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.color = c.color;
        options.no_capture = c.no_capture;
        EXPECT_EQ(colour_wanted(options, c.terminal), c.expected);
    }
}

}  // namespace
}  // namespace harness
