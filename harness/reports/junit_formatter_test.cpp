/*
 * Pins down, byte for byte, the JUnit XML that JunitFormatter writes, then hands documents to
 * xmllint where it is installed. The usual path is run_start, one result per finished test, then
 * run_finish with a tally the test has filled itself; the text lands in a StringOutput and is
 * compared with a literal or with pieces built by suite_start and the constants. Most of the
 * fixture's tests end through finish(), which adds the parser check to the returned text. Crash
 * endings are flattened to text and compared with what an ordinary finish gives. The name
 * splitting is tested directly, without a document.
 */
#include "reports/junit_formatter.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "execution/fatal_report.hpp"
#include "platform/process_identity.hpp"
#include "platform/utf8.hpp"
#include "reports/outputs_for_tests.hpp"
#include "reports/report_builders_for_tests.hpp"
#include "reports/xml_writer.hpp"

namespace harness {
namespace {

using namespace test_support;

using namespace std::chrono_literals;
using Kind = TestOutcome::Kind;

// What run_start writes on its own. No line feed follows it, because the whole document has to
// stay on one line.
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// Closes the plain document. Its line feed is the single one that expect_valid_junit allows, at
// the very end.
constexpr std::string_view kSuiteEnd = "<system-out/><system-err/></testsuite></testsuites>\n";

// Reads the bytes in binary mode, so line endings reach the comparison untranslated. A file that
// is empty or cannot be opened gives an empty string.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool xmllint_available() {
    // The static makes the shell call happen once per process; later calls reuse the answer. Exit
    // status 0 counts as installed.
    static const bool available = std::system("xmllint --version >/dev/null 2>&1") == 0;
    return available;
}

// A JUnit schema of the repository, found from the working directory upwards
// (tests run inside the build tree, which sits inside the source tree).
std::optional<std::filesystem::path> junit_schema(
    std::string_view file = "jenkins-xunit-junit-10.xsd") {
    // Tries tests/data under the working directory and then under each parent, so the nearest
    // match wins.
    for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
        const auto candidate = dir / "tests" / "data" / file;
        if (std::filesystem::exists(candidate)) return candidate;
        // The root is its own parent, so without this check the walk would never end when no
        // schema exists.
        if (dir == dir.parent_path()) break;
    }
    // Finding no schema is not a failure: expect_valid_junit then asks xmllint for well-formedness
    // alone.
    return std::nullopt;
}

// A file in the test's temporary directory, removed when released. Its name holds the process id:
// each test runs in a process of its own, and builds run the same test side by side.
class TempFile {
  public:
    explicit TempFile(std::string_view contents) {
        // Tells apart the files of one process: a single xmllint() call already creates two in the
        // same test, with the same process id and test name.
        static std::atomic<int> counter = 0;
        // GoogleTest has a current test only while one is running, so a TempFile must be created
        // inside a test body or its fixture, not in a static initialiser.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterised tests have a slash in their name, as in
        // "WritesTheTestcaseOfTheOutcome/ok", which would be taken for a directory. It becomes
        // "WritesTheTestcaseOfTheOutcome_ok". The cast matters because std::isalnum is undefined
        // for negative values.
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        path_ = std::filesystem::path(testing::TempDir()) /
                ("junit_" + std::to_string(platform::own_process_identity().id) + "_" +
                 std::to_string(counter++) + "_" + name + ".xml");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before another process opens it.
        std::ofstream(path_, std::ios::binary) << contents;
    }
    ~TempFile() { std::filesystem::remove(path_); }
    // Each object owns its file; a copy would remove the same path a second time, and could do so
    // while the other still needs it.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Keeps a path with spaces in it one argument when the shell splits the command.
std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Runs xmllint with `arguments` on the document; its exit status and what it
// printed.
std::pair<int, std::string> xmllint(std::string_view document, const std::string& arguments) {
    const TempFile file(document);
    // Starts empty and is filled by the shell's redirection. Both files live until the return
    // value has been built, so the printed text is read before its file is removed.
    const TempFile printed("");
    // The redirection to the file comes before "2>&1", so error messages follow standard output
    // into the same file and show up in the returned text.
    const std::string command = "xmllint " + arguments + " " + quoted(file.path()) + " >" +
                                quoted(printed.path()) + " 2>&1";
    // This is the raw value from std::system, not a decoded exit code; callers compare it with 0
    // and nothing else.
    const int status = std::system(command.c_str());
    return {status, read_file(printed.path())};
}

// The string value of an XPath expression over the document (xmllint ends it
// with a line feed of its own).
std::string xpath_string(std::string_view document, std::string_view expression) {
    // The expression is placed between single quotes for the shell, so string literals inside it
    // are written with double quotes, as in //testcase[@name="breaks"]/failure. The status is
    // dropped: an xmllint error arrives as text and fails the caller's comparison.
    std::string printed =
        xmllint(document, "--xpath 'string(" + std::string(expression) + ")'").second;
    // Removes one line feed, not all of them, so a value that itself ends in a line feed keeps it.
    if (!printed.empty() && printed.back() == '\n') printed.pop_back();
    return printed;
}

// Checks the document with a real XML parser, against the schema when it is at
// hand.
void expect_valid_junit(std::string_view document,
                        std::string_view schema_file = "jenkins-xunit-junit-10.xsd") {
    // Without xmllint the test still passes on its byte comparisons; the recorded property leaves
    // a trace in the test report that the parser check did not run.
    if (!xmllint_available()) {
        testing::Test::RecordProperty("xmllint", "missing");
        return;
    }
    const auto schema = junit_schema(schema_file);
    const std::string arguments =
        schema ? "--noout --schema " + quoted(*schema) : std::string("--noout");
    const auto [status, printed] = xmllint(document, arguments);
    EXPECT_EQ(status, 0) << printed << "\nin: " << document;
    // The first line feed must also be the last character. A raw line feed from a name, message or
    // captured output would be found earlier and fail here.
    EXPECT_EQ(document.find('\n'), document.size() - 1) << "not one line: " << document;
}

// The start tag of the plain form, without the time, timestamp and hostname that the CI form adds.
// All three parameters have the same type, so swapped arguments compile: the order is failures,
// tests, skipped.
std::string suite_start(std::size_t failures, std::size_t tests, std::size_t skipped) {
    return "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" "
           "errors=\"0\" "
           "failures=\"" +
           std::to_string(failures) + "\" tests=\"" + std::to_string(tests) + "\" skipped=\"" +
           std::to_string(skipped) + "\" >";
}

// Gives each test a fresh output, an empty tally and a formatter with default options. The
// formatter does not see tally_ until run_finish, so tests set its counts by hand just before
// finishing.
class JunitFormatterTest : public testing::Test {
  protected:
    // Finishes the run and returns the whole document, checked by the XML parser.
    std::string finish() {
        const auto success = formatter_.run_finish(tally_);
        // Checks that the writing succeeded, not that the run passed: the value inside is the
        // verdict, which is false when tests failed. Tests that care about the verdict call
        // run_finish themselves.
        EXPECT_TRUE(success);
        expect_valid_junit(output_.text());
        return output_.text();
    }

    StringOutput output_;
    RunTally tally_;
    // Has to stay below output_: members are built in declaration order and destroyed in reverse,
    // so the output exists for as long as the formatter that writes to it.
    JunitFormatter formatter_{{.output = output_}};
};

// Spells out the whole document as a literal, so it also pins the bytes that other tests take from
// kDeclaration, suite_start and kSuiteEnd. The captured output is absent because show_output is
// not set, and a missing execution time is written as "0".
TEST_F(JunitFormatterTest, PassingRunOfTheRaceCheck) {
    const TestEntry entry =
        entry_named("stream_and_hook_check_deliver_exactly_once", TestKind::integration);
    ASSERT_TRUE(formatter_.run_start(1, std::nullopt));
    ASSERT_TRUE(formatter_.test_start(entry));
    ASSERT_TRUE(formatter_.result(
        completed_test(entry, outcome_of(TestOutcome::Kind::ok), std::nullopt, "ignored output")));
    tally_.total = 1;
    tally_.passed = 1;
    // Set to show that the plain form leaves it out: the expected start tag has no time attribute.
    tally_.suite_time = 3s;
    EXPECT_EQ(finish(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><testsuites><testsuite "
              "name=\"test\" "
              "package=\"test\" id=\"0\" errors=\"0\" failures=\"0\" tests=\"1\" "
              "skipped=\"0\" "
              "><testcase classname=\"integration\" "
              "name=\"stream_and_hook_check_deliver_exactly_once\" "
              "time=\"0\"/><system-out/>"
              "<system-err/></testsuite></testsuites>\n");
}

TEST_F(JunitFormatterTest, OnlyRunStartAndRunFinishWrite) {
    const TestEntry entry = entry_named("t");
    ASSERT_TRUE(formatter_.run_start(3, 42));
    EXPECT_EQ(output_.text(), kDeclaration);
    ASSERT_TRUE(formatter_.test_start(entry));
    ASSERT_TRUE(formatter_.timeout_notice(entry));
    // Even a failed result with output writes nothing yet; it is stored until run_finish, because
    // the suite's start tag comes first and carries the final counts.
    ASSERT_TRUE(
        formatter_.result(completed_test(entry, outcome_of(TestOutcome::Kind::failed), 1s, "out")));
    ASSERT_TRUE(formatter_.discovery_start());
    ASSERT_TRUE(formatter_.test_discovered(entry.desc, "test"));
    ASSERT_TRUE(formatter_.discovery_finish({}));
    EXPECT_EQ(output_.text(), kDeclaration);
}

// One outcome and the exact element expected for it. An empty `testcase` means no element at all,
// and an empty `exec_time` is expected as time="0".
struct RowCase {
    const char* label;
    TestOutcome::Kind kind;
    std::string message;
    bool show_output;
    std::string output;
    std::optional<std::chrono::nanoseconds> exec_time;
    std::string testcase;
};

// GoogleTest finds this through the namespace of RowCase, so a failing row is reported by its
// label instead of a dump of its bytes.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.label;
}

class JunitRowTest : public JunitFormatterTest, public testing::WithParamInterface<RowCase> {};

TEST_P(JunitRowTest, WritesTheTestcaseOfTheOutcome) {
    // A formatter of its own, since show_output differs per row. The inherited formatter_ shares
    // output_ but is never called here, so it adds nothing to the text.
    JunitFormatter formatter({.output = output_, .show_output = GetParam().show_output});
    ASSERT_TRUE(formatter.run_start(1, std::nullopt));
    ASSERT_TRUE(formatter.result(completed_test(entry_named("m::t"),
                                                outcome_of(GetParam().kind, GetParam().message),
                                                GetParam().exec_time, GetParam().output)));
    tally_.total = 1;
    // The counts are derived from the row's kind, so the expected start tag and the expected
    // verdict below follow from the same value.
    tally_.failed = outcome_of(GetParam().kind).is_failing() ? 1 : 0;
    tally_.ignored = GetParam().kind == TestOutcome::Kind::ignored ? 1 : 0;
    const auto success = formatter.run_finish(tally_);
    ASSERT_TRUE(success);
    EXPECT_EQ(*success, tally_.failed == 0);
    EXPECT_EQ(output_.text(), std::string(kDeclaration) +
                                  suite_start(tally_.failed, 1, tally_.ignored) +
                                  GetParam().testcase + std::string(kSuiteEnd));
    expect_valid_junit(output_.text());
}

// Left open on purpose of reuse: rows append "/>" or further content. The test name "m::t" gives
// class "m" and name "t". Rows with an execution time spell out their own tag.
constexpr std::string_view kCase = "<testcase classname=\"m\" name=\"t\" time=\"0\"";

// Failures show output even with show_output off, passes need it on, and time limits show none. An
// ignored test has no element but still counts as skipped. A line feed closes the CDATA section,
// becomes a character reference and opens a new one, so "out\n" ends in an empty section. "x]]>y"
// is cut after "]]", because "]]>" would end the section early. Times are seconds without trailing
// zeros: 12345000ns gives 0.012345 and 2s gives 2. Labels become test names, so they use letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, JunitRowTest,
    testing::Values(
        RowCase{"ok", TestOutcome::Kind::ok, "", false, "", std::nullopt,
                std::string(kCase) + "/>"},
        RowCase{"ok_output_hidden", TestOutcome::Kind::ok, "", false, "out\n", std::nullopt,
                std::string(kCase) + "/>"},
        RowCase{"ok_shown_without_output", TestOutcome::Kind::ok, "", true, "", std::nullopt,
                std::string(kCase) + "/>"},
        RowCase{"ok_output_shown", TestOutcome::Kind::ok, "", true, "out\n", std::nullopt,
                std::string(kCase) + "><system-out><![CDATA[out]]>&#xA;<!["
                                     "CDATA[]]></system-out></testcase>"},
        RowCase{"ok_timed", TestOutcome::Kind::ok, "", false, "", 12345000ns,
                "<testcase classname=\"m\" name=\"t\" time=\"0.012345\"/>"},
        RowCase{"failed", TestOutcome::Kind::failed, "", false, "", std::nullopt,
                std::string(kCase) + "><failure type=\"assert\"/></testcase>"},
        RowCase{"failed_with_output", TestOutcome::Kind::failed, "", false, "a\nb", 2s,
                "<testcase classname=\"m\" name=\"t\" time=\"2\"><failure "
                "type=\"assert\"/>"
                "<system-out><![CDATA[a]]>&#xA;<![CDATA[b]]></system-out></"
                "testcase>"},
        RowCase{"failed_with_message", TestOutcome::Kind::failed_with_message, "boom", false, "",
                std::nullopt,
                std::string(kCase) + "><failure message=\"boom\" type=\"assert\"/></testcase>"},
        RowCase{"failed_with_message_and_output", TestOutcome::Kind::failed_with_message, "boom",
                false, "x]]>y", std::nullopt,
                std::string(kCase) + "><failure message=\"boom\" "
                                     "type=\"assert\"/><system-out><![CDATA[x]]]]>"
                                     "<![CDATA[>y]]></system-out></testcase>"},
        RowCase{"time_limit_never_shows_output", TestOutcome::Kind::time_limit_exceeded, "", true,
                "printed", 61s,
                "<testcase classname=\"m\" name=\"t\" time=\"61\"><failure "
                "type=\"timeout\"/>"
                "</testcase>"},
        RowCase{"ignored", TestOutcome::Kind::ignored, "", true, "printed", std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(JunitFormatterTest, BenchTimeIsTheSumOfItsSamples) {
    TestOutcome outcome = outcome_of(TestOutcome::Kind::bench);
    // The samples add up to 1.5 + 2.25 + 3.0 = 6.75, the expected time of both elements. Neither
    // the median nor the 5s execution time of the first result changes it.
    outcome.bench.ns_per_iter = {1.5, 2.25, 3.0};
    outcome.bench.median = 2.25;
    ASSERT_TRUE(formatter_.run_start(2, std::nullopt));
    ASSERT_TRUE(
        formatter_.result(completed_test(entry_named("sort::large"), outcome, 5s, "printed")));
    ASSERT_TRUE(formatter_.result(completed_test(entry_named("alone"), outcome, std::nullopt, "")));
    tally_.total = 2;
    tally_.measured = 2;
    // A benchmark's class is "benchmark::" plus the class its name would have, so "alone" falls
    // under "benchmark::tests". These elements close with " />", with a space, unlike ordinary
    // testcases.
    EXPECT_EQ(finish(), std::string(kDeclaration) + suite_start(0, 2, 0) +
                            "<testcase classname=\"benchmark::sort\" name=\"large\" "
                            "time=\"6.75\" />"
                            "<testcase classname=\"benchmark::tests\" name=\"alone\" "
                            "time=\"6.75\" />" +
                            std::string(kSuiteEnd));
}

TEST_F(JunitFormatterTest, ResultsKeepCompletionOrderAndAreWrittenOnce) {
    ASSERT_TRUE(formatter_.run_start(3, std::nullopt));
    // "z" finishes before "a" and must stay first, which sorting by name would break. The ignored
    // test between them leaves no element but is still counted in tests="3" and skipped="1".
    ASSERT_TRUE(formatter_.result(
        completed_test(entry_named("z"), outcome_of(TestOutcome::Kind::ok), std::nullopt, "")));
    ASSERT_TRUE(formatter_.result(completed_test(
        entry_named("skip"), outcome_of(TestOutcome::Kind::ignored), std::nullopt, "")));
    ASSERT_TRUE(formatter_.result(
        completed_test(entry_named("a"), outcome_of(TestOutcome::Kind::failed), std::nullopt, "")));
    tally_.total = 3;
    tally_.passed = 1;
    tally_.ignored = 1;
    tally_.failed = 1;
    const auto success = formatter_.run_finish(tally_);
    ASSERT_TRUE(success);
    EXPECT_FALSE(*success);
    const std::string document = std::string(kDeclaration) + suite_start(1, 3, 1) +
                                 "<testcase classname=\"tests\" name=\"z\" time=\"0\"/>"
                                 "<testcase classname=\"tests\" name=\"a\" time=\"0\">"
                                 "<failure type=\"assert\"/></testcase>" +
                                 std::string(kSuiteEnd);
    EXPECT_EQ(output_.text(), document);
    // Has to run before the second finish, while the output still holds exactly one document.
    expect_valid_junit(output_.text());

    // The stored results were taken out: a second finish writes an empty suite.
    ASSERT_TRUE(formatter_.run_finish(tally_));
    // The counts appear again because they come from the tally argument, not from the stored
    // results. No second declaration appears, since that belongs to run_start.
    EXPECT_EQ(output_.text(), document + suite_start(1, 3, 1) + std::string(kSuiteEnd));
}

TEST_F(JunitFormatterTest, SkipAtRunTimeIsASkippedTestcaseWithItsReason) {
    TestEntry skipped = entry_named("codec::round_trips/zstd");
    skipped.desc.ignore_message = "zstd <not> built in";
    TestOutcome outcome = outcome_of(TestOutcome::Kind::ignored);
    // This flag decides whether an ignored test gets an element. `declared` also has an ignore
    // message but lacks the flag, so it appears only in the count skipped="2".
    outcome.skipped_at_run_time = true;
    TestEntry declared = entry_named("declared");
    declared.desc.ignore_message = "declared ignored";
    ASSERT_TRUE(formatter_.run_start(2, std::nullopt));
    ASSERT_TRUE(formatter_.result(completed_test(skipped, outcome, std::nullopt, "printed")));
    ASSERT_TRUE(formatter_.result(
        completed_test(declared, outcome_of(TestOutcome::Kind::ignored), std::nullopt, "")));
    tally_.total = 2;
    tally_.ignored = 2;
    EXPECT_EQ(finish(), std::string(kDeclaration) + suite_start(0, 2, 2) +
                            "<testcase classname=\"codec\" name=\"round_trips/zstd\" time=\"0\">"
                            "<skipped message=\"zstd &lt;not&gt; built in\"/></testcase>" +
                            std::string(kSuiteEnd));
}

TEST_F(JunitFormatterTest, HostileNamesMessagesAndOutputStayOneWellFormedLine) {
    // The name still splits at "::", and each half is escaped on its own.
    const TestEntry entry = entry_named("mod<&>::na\"me\twith\nbreak\x01");
    const std::string message = "left: \"1\"\nright: <2> & 'three'\r\x1B[0m";
    ASSERT_TRUE(formatter_.run_start(1, std::nullopt));
    // The output holds a false declaration, CDATA delimiters, a control character, an invalid byte
    // and the encoded U+FFFF, which XML does not allow. Its exact bytes are not compared; the
    // parser and one-line checks in finish() cover it.
    ASSERT_TRUE(formatter_.result(
        completed_test(entry, outcome_of(TestOutcome::Kind::failed_with_message, message),
                       std::nullopt, "<?xml?>]]>\n\x02\xFF\xEF\xBF\xBF<![CDATA[]]>\r\n")));
    tally_.total = 1;
    tally_.failed = 1;
    const std::string document = finish();
    // Tab and line feed become character references, because a parser turns raw ones in an
    // attribute into spaces. \x01 is not allowed in XML 1.0 even as a reference, so U+FFFD (EF BF
    // BD) takes its place.
    EXPECT_NE(document.find("<testcase classname=\"mod&lt;&amp;&gt;\" "
                            "name=\"na&quot;me&#x9;with&#xA;break\xEF\xBF\xBD\" time=\"0\">"),
              std::string::npos)
        << document;
    // The escape character is replaced in the same way while the "[0m" after it stays as ordinary
    // text. Apostrophes need no escape, since the attributes are enclosed in double quotes.
    EXPECT_NE(document.find("<failure message=\"left: &quot;1&quot;&#xA;right: &lt;2&gt; &amp; "
                            "'three'&#xD;\xEF\xBF\xBD[0m\" type=\"assert\"/>"),
              std::string::npos)
        << document;
}

TEST_F(JunitFormatterTest, ParserReadsBackTheMessageWithItsLineBreaks) {
    // The assertions below compare what xmllint prints, so without it there is nothing to compare
    // and the test is skipped rather than passed.
    if (!xmllint_available()) GTEST_SKIP() << "xmllint is not installed";
    const std::string message = "first \"line\"\nsecond <line> & more\tend";
    ASSERT_TRUE(formatter_.run_start(1, std::nullopt));
    ASSERT_TRUE(formatter_.result(completed_test(
        entry_named("t"), outcome_of(TestOutcome::Kind::failed_with_message, message), std::nullopt,
        "out\n\nlast ]]> line\n")));
    tally_.total = 1;
    tally_.failed = 1;
    const std::string document = finish();
    // Equality with the untouched message shows that the line feed and tab survive attribute
    // normalisation, which only their character references make possible.
    EXPECT_EQ(xpath_string(document, "//failure/@message"), message);
    // The parser joins the CDATA sections and references back into one text, including the split
    // "]]>" and the last line feed.
    EXPECT_EQ(xpath_string(document, "//testcase/system-out"), "out\n\nlast ]]> line\n");
}

TEST(JunitFormatterWrites, AFailedWriteIsReturned) {
    // The default budget is 0, so the very first write fails.
    FailingOutput output;
    JunitFormatter formatter({.output = output});
    EXPECT_FALSE(formatter.run_start(1, std::nullopt));
    // Finishing after a failed start is allowed and reports the output's own error, here the
    // broken pipe, to the caller.
    const auto finished = formatter.run_finish(RunTally{});
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error().kind(), ErrorKind::BrokenPipe);
}

// A test name of some kind and the two halves expected from junit_case_name.
struct SplitCase {
    TestKind kind;
    std::string_view name;
    std::string class_name;
    std::string case_name;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.name);
}

class CaseNameTest : public testing::TestWithParam<SplitCase> {};

TEST_P(CaseNameTest, SplitsByKind) {
    TestDescriptor desc;
    desc.name = GetParam().name;
    desc.test_kind = GetParam().kind;
    // Calls the splitting function that the class and name attributes rest on, so no formatter or
    // output is needed.
    const JunitCaseName split = junit_case_name(desc);
    EXPECT_EQ(split.class_name, GetParam().class_name);
    EXPECT_EQ(split.name, GetParam().case_name);
}

// Unit names split at the last "::", so "a::b::c" gives "a::b" and "c". Doctest names split at the
// first " - " with both halves trimmed, so "a - b - c" gives "a" and "b - c". When there is no
// separator the class is "tests". Integration and unknown tests keep the whole name, whatever
// separators it holds, under a class fixed by their kind.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CaseNameTest,
    testing::Values(SplitCase{TestKind::unit, "alone", "tests", "alone"},
                    SplitCase{TestKind::unit, "a::b", "a", "b"},
                    SplitCase{TestKind::unit, "a::b::c", "a::b", "c"},
                    SplitCase{TestKind::unit, "a: :b", "tests", "a: :b"},
                    SplitCase{TestKind::doctest, "src/lib.cpp - parse (line 12)", "src/lib.cpp",
                              "parse (line 12)"},
                    SplitCase{TestKind::doctest, "  src/a.cpp  -  f  ", "src/a.cpp", "f"},
                    SplitCase{TestKind::doctest, "a - b - c", "a", "b - c"},
                    SplitCase{TestKind::doctest, " lonely ", "tests", "lonely"},
                    SplitCase{TestKind::integration, "stream_and_hook_check_deliver_exactly_once",
                              "integration", "stream_and_hook_check_deliver_exactly_once"},
                    SplitCase{TestKind::integration, "a::b", "integration", "a::b"},
                    SplitCase{TestKind::unknown, "a::b - c", "unknown", "a::b - c"}));

TEST_F(JunitFormatterTest, ALargeOutputIsWrittenInPiecesIntoTheSameDocument) {
    // Longer than three decoding pieces, with sequences that need escaping or replacing spread
    // through it, so piece borders fall near them.
    const std::string printed = large_output();
    // The formatter keeps a view of a long output: it lives here until the run ends, as the
    // tally keeps it in a run.
    const CompletedTest big = completed_test(
        entry_named("big"), outcome_of(TestOutcome::Kind::failed), std::nullopt, printed);
    ASSERT_TRUE(formatter_.run_start(1, std::nullopt));
    ASSERT_TRUE(formatter_.result(big));
    tally_.total = 1;
    tally_.failed = 1;
    const std::string document = finish();
    // The expected text wraps the output in one go, so a piece border must leave no trace: no
    // extra CDATA section, and no "]]>" or multi-byte character handled differently because it was
    // cut.
    EXPECT_NE(document.find("<testcase classname=\"tests\" name=\"big\" time=\"0\"><failure "
                            "type=\"assert\"/><system-out>" +
                            xml_cdata_wrapped(printed) + "</system-out></testcase>"),
              std::string::npos);
    EXPECT_TRUE(document.ends_with("</testsuites>\n"));
}

// A crash ending is the document's end with the running tests failed; each stored result's
// element is made once and every later ending shares it, so an ending after each event costs
// only what came since the last one.
TEST_F(JunitFormatterTest, CrashEndingsShareTheStoredResultsElements) {
    ASSERT_TRUE(formatter_.run_start(3, std::nullopt));
    ASSERT_TRUE(formatter_.result(
        completed_test(entry_named("first"), outcome_of(TestOutcome::Kind::ok), {}, "")));
    const CompletedTest running =
        completed_test(entry_named("running"), ended_by_fatal_reason(), std::nullopt, "");
    tally_.total = 3;
    // The running test is counted as failed beforehand, because the ending takes its counts from
    // the tally as given.
    tally_.failed = 1;
    // Taken while one result is stored. It must stay usable after more results arrive, which the
    // checks on history_count below rely on.
    const CrashEnding early = formatter_.crash_ending({&running, 1}, tally_);
    ASSERT_TRUE(formatter_.result(
        completed_test(entry_named("second"), outcome_of(TestOutcome::Kind::ok), {}, "")));
    const CrashEnding late = formatter_.crash_ending({&running, 1}, tally_);
    ASSERT_NE(late.history, nullptr);
    // Both endings point to the same history and differ in how much of it they cover: 1 element
    // for the early one, 2 for the late one.
    EXPECT_EQ(late.history, early.history);
    EXPECT_EQ(early.history_count, 1u);
    EXPECT_EQ(late.history_count, 2u);
    // Compares the addresses of the first element, not its text, so making the element again for
    // the later ending would fail here.
    EXPECT_EQ(late.history->texts(2).front(), early.history->texts(1).front());
    // The head has no XML declaration, since run_start has already written that to the output.
    EXPECT_EQ(late.head.text,
              "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" "
              "failures=\"1\" tests=\"3\" skipped=\"0\" >");
    EXPECT_EQ(ending_text(late),
              late.head.text +
                  "<testcase classname=\"tests\" name=\"first\" time=\"0\"/>"
                  "<testcase classname=\"tests\" name=\"second\" time=\"0\"/>"
                  "<testcase classname=\"tests\" name=\"running\" time=\"0\"><failure message=\"" +
                  std::string(kFatalReasonStandIn) +
                  "\" type=\"assert\"/></testcase><system-out/><system-err/></testsuite>"
                  "</testsuites>\n");
}

// The document for CI servers: each test's own time, class names from the module, a failure's
// first line as its message and its whole text as content, every ignored test as a skipped
// testcase, the suite's time, timestamp and host, and the passing tests' output in the suite's
// system-out; valid under both schemas.
TEST(JunitCiDocument, CarriesWhatCiServersShow) {
    StringOutput output;
    // The second argument selects the CI form, which has more suite attributes and puts `name`
    // before `classname`. show_output brings in the suite-level output of passing tests.
    JunitFormatter formatter({.output = output, .show_output = true},
                             {.timestamp = "2026-12-20T19:30:05", .host_name = "build-07"});
    const auto in_store_tests = [](std::string_view name) {
        TestEntry entry = entry_named(name);
        // With a source path set, the class comes from the file: "tests.store_tests", followed by
        // ".Store" for the name "Store::keeps".
        entry.desc.source_path = "tests/store_tests.cpp";
        return entry;
    };
    std::vector<CompletedTest> results;
    results.push_back(
        completed_test(in_store_tests("Store::keeps"), outcome_of(Kind::ok), {}, "kept\n"));
    // The CI form takes each test's time from run_time, even though no execution time is given:
    // 1500us becomes 0.0015.
    results.back().run_time = 1500us;
    const std::string panic_report =
        "thread 'breaks' panicked at tests/store_tests.cpp:9:5:\ntwo and two\n  left: 4\n";
    results.push_back(
        completed_test(in_store_tests("breaks"), outcome_of(Kind::failed), {}, panic_report));
    results.back().run_time = 2ms;
    // Two lines long: the message attribute takes just the first, "two and two", while the
    // element's content is the full captured report.
    results.back().panic_message = "two and two\n  left: 4";
    const std::string not_panicked = "test did not panic as expected at tests/store_tests.cpp:12:1";
    // Nothing was captured here, so the content is built from the outcome's message as "note: "
    // plus the message and a line feed.
    results.push_back(completed_test(in_store_tests("should"),
                                     outcome_of(Kind::failed_with_message, not_panicked), {}, ""));
    results.push_back(
        completed_test(in_store_tests("hangs"), outcome_of(Kind::time_limit_exceeded), {}, ""));
    results.back().run_time = 61s;
    TestEntry later = in_store_tests("later");
    // Ignored by declaration, not at run time, yet it gets a skipped testcase here, where the
    // plain form would write no element.
    later.desc.ignore_message = "needs a network";
    results.push_back(completed_test(later, outcome_of(Kind::ignored), {}, ""));
    RunTally tally;
    ASSERT_TRUE(formatter.run_start(results.size(), std::nullopt));
    for (const CompletedTest& result : results) {
        ASSERT_TRUE(formatter.result(result));
        // The tally receives a copy, so `results` keeps its entries intact until run_finish, as
        // the formatter may hold views of long outputs.
        tally.record(CompletedTest(result));
    }
    tally.total = results.size();
    // Expected as time="1.250" on the suite, while testcase times drop their trailing zeros.
    tally.suite_time = 1250ms;
    ASSERT_TRUE(formatter.run_finish(tally).ok());
    // The three failures are "breaks", "should" and "hangs". The suite's system-out holds the
    // output of "keeps" alone, under a heading with the test's full name, because the failed
    // test's output is already inside its failure element.
    EXPECT_EQ(output.text(),
              std::string(kDeclaration) +
                  "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" "
                  "failures=\"3\" tests=\"5\" skipped=\"1\" time=\"1.250\" "
                  "timestamp=\"2026-12-20T19:30:05\" hostname=\"build-07\"><properties/>"
                  "<testcase name=\"keeps\" classname=\"tests.store_tests.Store\" time=\"0.0015\"/>"
                  "<testcase name=\"breaks\" classname=\"tests.store_tests\" time=\"0.002\">"
                  "<failure message=\"two and two\" type=\"assert\">" +
                  xml_cdata_wrapped(panic_report) +
                  "</failure></testcase>"
                  "<testcase name=\"should\" classname=\"tests.store_tests\" time=\"0\">"
                  "<failure message=\"" +
                  not_panicked + "\" type=\"assert\">" +
                  xml_cdata_wrapped("note: " + not_panicked + "\n") +
                  "</failure></testcase>"
                  "<testcase name=\"hangs\" classname=\"tests.store_tests\" time=\"61\">"
                  "<failure message=\"time limit exceeded\" type=\"timeout\"/></testcase>"
                  "<testcase name=\"later\" classname=\"tests.store_tests\" time=\"0\">"
                  "<skipped message=\"needs a network\"/></testcase>"
                  "<system-out>" +
                  xml_cdata_wrapped("---- Store::keeps stdout ----\n") +
                  xml_cdata_wrapped("kept\n") +
                  "</system-out><system-err/></testsuite></testsuites>\n");
    expect_valid_junit(output.text());
    expect_valid_junit(output.text(), "windyroad-JUnit.xsd");
    // Reads the content back through the parser, so the report's line breaks and final line feed
    // must survive the CDATA wrapping.
    EXPECT_EQ(xpath_string(output.text(), "//testcase[@name=\"breaks\"]/failure"), panic_report);
}

// A crashed run's CI document ends as the run would: its suite attributes and the running
// tests' failures, without the passing tests' output.
TEST(JunitCiDocument, ACrashEndingIsTheRunsEndWithTheRunningTestsFailed) {
    StringOutput crashed_output;
    StringOutput ended_output;
    // Both formatters share these facts and, later, one tally, so a difference between the two
    // texts can come only from the way the run ended.
    const JunitRunFacts facts{.timestamp = "2026-12-20T19:30:05", .host_name = "h"};
    JunitFormatter crashed({.output = crashed_output}, facts);
    JunitFormatter ended({.output = ended_output}, facts);
    const CompletedTest passed =
        completed_test(entry_named("passes"), outcome_of(Kind::ok), {}, "");
    const CompletedTest running =
        completed_test(entry_named("runs"), ended_by_fatal_reason(), std::nullopt, "");
    RunTally tally;
    tally.total = 2;
    for (JunitFormatter* formatter : {&crashed, &ended}) {
        ASSERT_TRUE(formatter->run_start(2, std::nullopt));
        ASSERT_TRUE(formatter->result(passed));
    }
    tally.record(CompletedTest(passed));
    // Counts the running test as a failure for both formatters before either one writes its end.
    tally.record(CompletedTest(running));
    tally.suite_time = 2s;
    const CrashEnding ending = crashed.crash_ending({&running, 1}, tally);
    // Here the running test goes in as an ordinary finished result, whereas crash_ending received
    // it as an argument without storing it.
    ASSERT_TRUE(ended.result(running));
    ASSERT_TRUE(ended.run_finish(tally).ok());
    // The crashed output holds just the declaration, so the ending has to supply everything after
    // it for the two to match.
    EXPECT_EQ(crashed_output.text() + ending_text(ending), ended_output.text());
    // Validating one document is enough, since the line above has compared the two byte for byte.
    expect_valid_junit(ended_output.text(), "windyroad-JUnit.xsd");
}

}  // namespace
}  // namespace harness
