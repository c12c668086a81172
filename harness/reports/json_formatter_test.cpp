/*
 * Feeds a JsonFormatter one event at a time and compares the text it writes, byte for byte, with
 * the expected JSON lines. The fixture ties one formatter to one in-memory output, and its
 * stream() parses everything written before handing it over, so an expected literal that is not
 * valid JSON cannot pass either. Two parameterized suites cover the outcome kinds and the rule for
 * the stdout member. The last group uses outputs that record or refuse writes, to check how an
 * event is divided into writes and how a write error reaches the caller.
 */
#include "reports/json_formatter.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/utf8.hpp"
#include "reports/json_writer.hpp"
#include "reports/outputs_for_tests.hpp"
#include "reports/report_builders_for_tests.hpp"

namespace harness {
namespace {

using namespace test_support;

using namespace std::chrono_literals;

// The expected stream of the first test spells this name out in full, so the two have to change
// together.
constexpr std::string_view kRaceName = "stream_and_hook_check_deliver_exactly_once";

// Every line of a stream, each checked to be one JSON object.
std::vector<nlohmann::json> parsed_lines(const std::string& stream) {
    std::vector<nlohmann::json> lines;
    std::size_t start = 0;
    while (start < stream.size()) {
        const std::size_t end = stream.find('\n', start);
        // A missing line feed is recorded as a failure and then ends the loop. Going on with npos
        // would make end + 1 wrap to 0, and the scan would start over without end.
        EXPECT_NE(end, std::string::npos) << "unterminated line in: " << stream;
        if (end == std::string::npos) break;
        // parse() throws on malformed text, which GoogleTest reports as a failure of the running
        // test. The substring stops before the line feed.
        lines.push_back(nlohmann::json::parse(stream.substr(start, end - start)));
        EXPECT_TRUE(lines.back().is_object());
        // For "{}\n{}\n" the starts are 0, 3 and 6; 6 is the size, so the loop ends without an
        // empty last line.
        start = end + 1;
    }
    return lines;
}

class JsonFormatterTest : public testing::Test {
  protected:
    // The stream written so far, after checking that every line parses.
    const std::string& stream() {
        // The parsed values are dropped: the call is made for the checks inside it. An empty
        // stream passes them, and it is the comparison with the expected text that catches a
        // formatter that wrote nothing.
        parsed_lines(output_.text());
        return output_.text();
    }

    // Has to stay above formatter_: members are built in declaration order and destroyed in
    // reverse, so the output exists before the formatter is given it and outlives it.
    StringOutput output_;
    // Left untouched it means zero counts and no suite time; a test sets just the fields it needs
    // before run_finish().
    RunTally tally_;
    JsonFormatter formatter_{{.output = output_}};
};

TEST_F(JsonFormatterTest, PassingRunOfTheRaceCheck) {
    const TestEntry entry = entry_named(kRaceName);
    // Without a seed, suite started has no shuffle_seed member.
    ASSERT_TRUE(formatter_.run_start(1, std::nullopt));
    ASSERT_TRUE(formatter_.test_start(entry));
    // No duration and no output are given here, so the result line has neither exec_time nor
    // stdout.
    ASSERT_TRUE(formatter_.result(
        completed_test(entry, outcome_of(TestOutcome::Kind::ok), std::nullopt, "")));
    tally_.total = 1;
    tally_.passed = 1;
    // 15039140000 ns are 15.03914 s, and exec_time shows no trailing zeros.
    tally_.suite_time = 15039140000ns;
    // The return value answers two questions: the outer one is whether the line could be written,
    // the inner one whether the run succeeded. Both are checked, here and in the failing runs
    // below.
    const auto success = formatter_.run_finish(tally_);
    ASSERT_TRUE(success);
    EXPECT_TRUE(*success);
    EXPECT_EQ(stream(),
              "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 1 }\n"
              "{ \"type\": \"test\", \"event\": \"started\", \"name\": "
              "\"stream_and_hook_check_deliver_exactly_once\" }\n"
              "{ \"type\": \"test\", \"name\": "
              "\"stream_and_hook_check_deliver_exactly_once\", "
              "\"event\": \"ok\" }\n"
              "{ \"type\": \"suite\", \"event\": \"ok\", \"passed\": 1, \"failed\": 0, "
              "\"ignored\": 0, \"measured\": 0, \"filtered_out\": 0, \"exec_time\": "
              "15.03914 }\n");
}

TEST_F(JsonFormatterTest, ShuffleSeedIsTheLastMemberOfSuiteStarted) {
    // The largest 64-bit value, 2^64 - 1. It has to come out with every digit; a detour through
    // double would round it to 2^64.
    ASSERT_TRUE(formatter_.run_start(0, 18446744073709551615u));
    EXPECT_EQ(stream(),
              "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 0, "
              "\"shuffle_seed\": 18446744073709551615 }\n");
}

// A result line has the name before the event, this one after it. Comparing the text pins that
// order, which a comparison of parsed objects would not notice.
TEST_F(JsonFormatterTest, TimeoutNamesTheTestAfterTheEvent) {
    ASSERT_TRUE(formatter_.timeout_notice(entry_named("slow")));
    EXPECT_EQ(stream(), "{ \"type\": \"test\", \"event\": \"timeout\", \"name\": \"slow\" }\n");
}

// One outcome and the exact line it must give. The written "message" member has two sources, the
// outcome's message and the descriptor's ignore_message, so a case can set each on its own.
struct ResultCase {
    const char* label;
    TestOutcome::Kind kind;
    std::string message;
    std::optional<std::string_view> ignore_message;
    std::string line;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label in place of the
// raw bytes of the struct.
void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.label;
}

class JsonResultTest : public JsonFormatterTest, public testing::WithParamInterface<ResultCase> {};

TEST_P(JsonResultTest, WritesTheEventWordAndExtraMember) {
    TestEntry entry = entry_named("t");
    // Set from the case even when it is null, so that a case without a reason really reports none.
    entry.desc.ignore_message = GetParam().ignore_message;
    ASSERT_TRUE(formatter_.result(
        completed_test(entry, outcome_of(GetParam().kind, GetParam().message), std::nullopt, "")));
    EXPECT_EQ(stream(), GetParam().line);
}

// Three kinds share the event word "failed" and are told apart by the extra member: none,
// "message" or "reason". The message with a line feed and quotes shows that it is escaped and
// stays on one line. The labels become part of the test names, so they have to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, JsonResultTest,
    testing::Values(ResultCase{"ok", TestOutcome::Kind::ok, "", std::nullopt,
                               "{ \"type\": \"test\", \"name\": \"t\", \"event\": \"ok\" }\n"},
                    ResultCase{"failed", TestOutcome::Kind::failed, "", std::nullopt,
                               "{ \"type\": \"test\", \"name\": \"t\", \"event\": \"failed\" }\n"},
                    ResultCase{"failed_with_message", TestOutcome::Kind::failed_with_message,
                               "counted 2\n\"twice\"", std::nullopt,
                               "{ \"type\": \"test\", \"name\": \"t\", \"event\": "
                               "\"failed\", \"message\": "
                               "\"counted 2\\n\\\"twice\\\"\" }\n"},
                    ResultCase{"ignored_with_message", TestOutcome::Kind::ignored, "", "not today",
                               "{ \"type\": \"test\", \"name\": \"t\", \"event\": "
                               "\"ignored\", \"message\": "
                               "\"not today\" }\n"},
                    ResultCase{"ignored_without_message", TestOutcome::Kind::ignored, "",
                               std::nullopt,
                               "{ \"type\": \"test\", \"name\": \"t\", \"event\": "
                               "\"ignored\" }\n"},
                    ResultCase{"time_limit", TestOutcome::Kind::time_limit_exceeded, "",
                               std::nullopt,
                               "{ \"type\": \"test\", \"name\": \"t\", \"event\": "
                               "\"failed\", \"reason\": "
                               "\"time limit exceeded\" }\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// Sets all the optional members at once to pin their order: 1500ms gives 1.5, then comes the
// output with its line feed escaped, and the message is last.
TEST_F(JsonFormatterTest, ExecTimeAndStdoutComeBeforeTheExtraMember) {
    ASSERT_TRUE(formatter_.result(
        completed_test(entry_named("t"), outcome_of(TestOutcome::Kind::failed_with_message, "boom"),
                       1500ms, "printed\n")));
    EXPECT_EQ(stream(),
              "{ \"type\": \"test\", \"name\": \"t\", \"event\": "
              "\"failed\", \"exec_time\": 1.5, "
              "\"stdout\": \"printed\\n\", \"message\": \"boom\" }\n");
}

// 12345000 ns divided by 10^9 is 0.012345, written without padding to nine decimals and without an
// exponent.
TEST_F(JsonFormatterTest, ExecTimeIsInSecondsWithTheShortestDigits) {
    ASSERT_TRUE(formatter_.result(
        completed_test(entry_named("t"), outcome_of(TestOutcome::Kind::ok), 12345000ns, "")));
    EXPECT_EQ(stream(),
              "{ \"type\": \"test\", \"name\": \"t\", \"event\": "
              "\"ok\", \"exec_time\": 0.012345 "
              "}\n");
}

// The fields before has_stdout are the input; has_stdout says whether the line must carry the
// output.
struct StdoutCase {
    const char* label;
    TestOutcome::Kind kind;
    bool show_output;
    std::string output;
    bool has_stdout;
};

void PrintTo(const StdoutCase& c, std::ostream* os) {
    *os << c.label;
}

// Does not build on JsonFormatterTest, because show_output differs from case to case and is given
// when the formatter is constructed.
class JsonStdoutTest : public testing::TestWithParam<StdoutCase> {};

TEST_P(JsonStdoutTest, StdoutOnlyWhenNotEmptyAndShownOrNotOk) {
    StringOutput output;
    JsonFormatter formatter({.output = output, .show_output = GetParam().show_output});
    ASSERT_TRUE(formatter.result(completed_test(entry_named("t"), outcome_of(GetParam().kind, "m"),
                                                std::nullopt, GetParam().output)));
    const auto lines = parsed_lines(output.text());
    // Has to stop the test on a mismatch, since lines[0] below would be out of bounds in an empty
    // vector.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].contains("stdout"), GetParam().has_stdout) << output.text();
    // Looking up an absent key in a const json value is undefined, so the member is read just in
    // the cases that expect it.
    if (GetParam().has_stdout) {
        EXPECT_EQ(lines[0]["stdout"], GetParam().output);
    }
}

// has_stdout is true exactly when the output is not empty and either show_output is set or the
// kind is not ok. So "ok_shown" has the member and "ok_shown_empty" does not, while an ignored
// test or one over its time limit shows its output without the option.
INSTANTIATE_TEST_SUITE_P(
    Rule, JsonStdoutTest,
    testing::Values(StdoutCase{"ok_hidden", TestOutcome::Kind::ok, false, "out", false},
                    StdoutCase{"ok_shown", TestOutcome::Kind::ok, true, "out", true},
                    StdoutCase{"ok_shown_empty", TestOutcome::Kind::ok, true, "", false},
                    StdoutCase{"failed_empty", TestOutcome::Kind::failed, false, "", false},
                    StdoutCase{"failed", TestOutcome::Kind::failed, false, "out", true},
                    StdoutCase{"failed_with_message", TestOutcome::Kind::failed_with_message, false,
                               "out", true},
                    StdoutCase{"ignored", TestOutcome::Kind::ignored, false, "out", true},
                    StdoutCase{"time_limit", TestOutcome::Kind::time_limit_exceeded, false, "out",
                               true}),
    [](const auto& info) { return std::string(info.param.label); });

// The lone byte 0xFF is not valid UTF-8 and becomes U+FFFD, the bytes EF BF BD, while the valid
// pair C3 A9 stays. Escaping afterwards changes the escape byte, the tab and the line feed, and
// copies the replacement because its bytes are all above 0x7F.
TEST_F(JsonFormatterTest, StdoutIsDecodedLossilyThenEscaped) {
    ASSERT_TRUE(
        formatter_.result(completed_test(entry_named("t"), outcome_of(TestOutcome::Kind::failed),
                                         std::nullopt, "\x1B[31mred\xFF\t\xC3\xA9\n")));
    EXPECT_EQ(stream(),
              "{ \"type\": \"test\", \"name\": \"t\", \"event\": "
              "\"failed\", \"stdout\": "
              "\"\\u001b[31mred\xEF\xBF\xBD\\t\xC3\xA9\\n\" }\n");
}

// The expected text is escaped twice, once for JSON and once for C++: a quote in the name is \" in
// the stream and \\\" in the literal.
TEST_F(JsonFormatterTest, NamesAreEscaped) {
    ASSERT_TRUE(formatter_.test_start(entry_named("a\"b\\c\td\x1B")));
    EXPECT_EQ(stream(),
              "{ \"type\": \"test\", \"event\": \"started\", \"name\": "
              "\"a\\\"b\\\\c\\td\\u001b\" "
              "}\n");
}

// A bench line has its own type and no event word, and it leaves out the duration and the output
// although both are passed in.
TEST_F(JsonFormatterTest, BenchResultLeavesOutAZeroThroughput) {
    TestOutcome outcome = outcome_of(TestOutcome::Kind::bench);
    // The figures agree with each other: the middle one of 1000, 1010 and 1234.5 is 1010, and the
    // largest less the smallest is 234.5. The samples themselves do not appear in the line.
    outcome.bench.ns_per_iter = {1000.0, 1234.5, 1010.0};
    outcome.bench.median = 1010.0;
    outcome.bench.deviation = 234.5;
    ASSERT_TRUE(formatter_.result(completed_test(entry_named("b"), outcome, 2s, "printed")));
    // The same outcome is reported again with a throughput, so the stream holds both forms. The
    // number is written unchanged under the key mib_per_second.
    outcome.bench.mb_per_second = 42;
    ASSERT_TRUE(formatter_.result(completed_test(entry_named("b"), outcome, 2s, "printed")));
    EXPECT_EQ(stream(),
              "{ \"type\": \"bench\", \"name\": \"b\", \"median\": "
              "1010, \"deviation\": 234.5 }\n"
              "{ \"type\": \"bench\", \"name\": \"b\", \"median\": "
              "1010, \"deviation\": 234.5, "
              "\"mib_per_second\": 42 }\n");
}

TEST_F(JsonFormatterTest, FailedSuiteCountsEveryTally) {
    // The total is made of the four counts after it, 1 + 2 + 3 + 3 = 9; filtered_out stands
    // outside it. The total itself is not written.
    tally_.total = 9;
    tally_.passed = 1;
    tally_.failed = 2;
    tally_.ignored = 3;
    tally_.measured = 3;
    tally_.filtered_out = 4;
    // Zero is still a measured time and gives "exec_time": 0, unlike a tally without a time, which
    // gives no such member.
    tally_.suite_time = 0ns;
    const auto success = formatter_.run_finish(tally_);
    ASSERT_TRUE(success);
    EXPECT_FALSE(*success);
    EXPECT_EQ(stream(),
              "{ \"type\": \"suite\", \"event\": \"failed\", "
              "\"passed\": 1, \"failed\": 2, "
              "\"ignored\": 3, \"measured\": 3, \"filtered_out\": 4, "
              "\"exec_time\": 0 }\n");
}

TEST_F(JsonFormatterTest, ChecksFailedOutsideTestsFailTheSuiteThoughEveryTestPassed) {
    tally_.total = 1;
    tally_.passed = 1;
    // This alone turns the event into "failed" and the result into false while the written failed
    // count stays 0, so a reader of the stream has to go by the event and not by the counts.
    tally_.checks_failed_outside_tests = 1;
    const auto success = formatter_.run_finish(tally_);
    ASSERT_TRUE(success);
    EXPECT_FALSE(*success);
    EXPECT_EQ(stream(),
              "{ \"type\": \"suite\", \"event\": \"failed\", \"passed\": 1, \"failed\": 0, "
              "\"ignored\": 0, \"measured\": 0, \"filtered_out\": 0 }\n");
}

TEST_F(JsonFormatterTest, SuiteWithoutATimeLeavesItOut) {
    // Nothing is set in the tally, which also shows that a run without tests ends as "ok".
    ASSERT_TRUE(formatter_.run_finish(tally_));
    EXPECT_EQ(stream(),
              "{ \"type\": \"suite\", \"event\": \"ok\", \"passed\": 0, \"failed\": 0, "
              "\"ignored\": 0, \"measured\": 0, \"filtered_out\": 0 }\n");
}

TEST_F(JsonFormatterTest, ListingEvents) {
    // Sets neither ignore nor ignore_message, yet its line has both, as false and an empty string.
    static constexpr TestDescriptor kPlain{.name = "plain",
                                           .source_path = "tests/plain.cpp",
                                           .start_line = 3,
                                           .start_col = 1,
                                           .end_line = 9,
                                           .end_col = 2};
    // The quotes in the message and the backslash in the path check that descriptor texts are
    // escaped as well as names.
    static constexpr TestDescriptor kIgnored{.name = "later",
                                             .ignore = true,
                                             .ignore_message = "needs \"net\"",
                                             .source_path = "tests\\win.cpp",
                                             .start_line = 10,
                                             .start_col = 5,
                                             .end_line = 12,
                                             .end_col = 6};
    ASSERT_TRUE(formatter_.discovery_start());
    ASSERT_TRUE(formatter_.test_discovered(kPlain, "test"));
    // The second argument becomes the type of the line.
    ASSERT_TRUE(formatter_.test_discovered(kIgnored, "benchmark"));
    ASSERT_TRUE(formatter_.discovery_finish({.tests = 1, .benchmarks = 1, .ignored = 1}));
    EXPECT_EQ(stream(),
              "{ \"type\": \"suite\", \"event\": \"discovery\" }\n"
              "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": \"plain\", "
              "\"ignore\": "
              "false, \"ignore_message\": \"\", \"source_path\": \"tests/plain.cpp\", "
              "\"start_line\": 3, \"start_col\": 1, \"end_line\": 9, \"end_col\": 2 }\n"
              "{ \"type\": \"benchmark\", \"event\": \"discovered\", \"name\": "
              "\"later\", "
              "\"ignore\": true, \"ignore_message\": \"needs \\\"net\\\"\", "
              "\"source_path\": "
              "\"tests\\\\win.cpp\", \"start_line\": 10, \"start_col\": 5, "
              "\"end_line\": 12, "
              "\"end_col\": 6 }\n"
              "{ \"type\": \"suite\", \"event\": \"completed\", \"tests\": 1, "
              "\"benchmarks\": 1, "
              "\"total\": 2, \"ignored\": 1 }\n");
}

TEST_F(JsonFormatterTest, OnlyASerialTestSaysItIsSerial) {
    // The three positions left out are written as 0. The serial member comes last and is absent,
    // not false, for the descriptors of the listing test above.
    static constexpr TestDescriptor kSerial{
        .name = "alone", .source_path = "a.cpp", .start_line = 1, .serial = true};
    ASSERT_TRUE(formatter_.test_discovered(kSerial, "test"));
    EXPECT_EQ(stream(),
              "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": \"alone\", "
              "\"ignore\": false, \"ignore_message\": \"\", \"source_path\": \"a.cpp\", "
              "\"start_line\": 1, \"start_col\": 0, \"end_line\": 0, \"end_col\": 0, "
              "\"serial\": true }\n");
}

TEST(JsonFormatterWrites, EveryEventIsOneWholeLineInOneWrite) {
    RecordingOutput output;
    JsonFormatter formatter({.output = output, .show_output = true});
    // A line feed in the name, and more in the output below, would split an event over several
    // lines if one of them got through unescaped.
    const TestEntry entry = entry_named("multi\nline");
    RunTally tally;
    tally.suite_time = 1s;
    ASSERT_TRUE(formatter.discovery_start());
    ASSERT_TRUE(formatter.test_discovered(entry.desc, "test"));
    ASSERT_TRUE(formatter.discovery_finish({}));
    ASSERT_TRUE(formatter.run_start(2, 7));
    ASSERT_TRUE(formatter.test_start(entry));
    ASSERT_TRUE(formatter.timeout_notice(entry));
    ASSERT_TRUE(
        formatter.result(completed_test(entry, outcome_of(TestOutcome::Kind::ok), 1s, "a\nb\n")));
    ASSERT_TRUE(formatter.run_finish(tally));
    // Eight calls above and eight writes: no event is divided and no two are joined.
    ASSERT_EQ(output.writes.size(), 8u);
    for (const std::string& write : output.writes) {
        // The first line feed must also be the last character. For an empty write both sides would
        // be npos and agree; the parse below is what rejects it.
        EXPECT_EQ(write.find('\n'), write.size() - 1) << write;
        EXPECT_TRUE(nlohmann::json::parse(write).is_object()) << write;
    }
    // Reporting an event neither flushes the output nor touches its colours.
    EXPECT_EQ(output.flushes, 0);
    EXPECT_EQ(output.colour_calls, 0);
}

TEST(JsonFormatterWrites, AFailedWriteIsReturned) {
    FailingOutput output;
    JsonFormatter formatter({.output = output});
    const Status started = formatter.run_start(1, std::nullopt);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().kind(), ErrorKind::BrokenPipe);
    // An error is different from a false here: false means that the run failed, an error that its
    // last line could not be written. The call also shows that the formatter can still be used
    // after a failed write.
    const auto finished = formatter.run_finish(RunTally{});
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error().kind(), ErrorKind::BrokenPipe);
}

TEST(JsonFormatterWrites, ALargeOutputIsWrittenInPiecesThatMakeTheSameLine) {
    RecordingOutput output;
    JsonFormatter formatter({.output = output});
    const std::string printed = large_output();
    ASSERT_TRUE(formatter.result(completed_test(
        entry_named("big"), outcome_of(TestOutcome::Kind::failed_with_message, "why"), std::nullopt,
        printed)));
    const std::string joined = output.joined();
    // A value that JsonLine::streamed_text() sent in one piece would give three writes: the line
    // up to the value, the value, and the rest. More than three means that the value itself was
    // divided.
    EXPECT_GT(output.writes.size(), 3u);
    EXPECT_EQ(joined.find('\n'), joined.size() - 1);
    const nlohmann::json line = nlohmann::json::parse(joined);
    // The expected value is decoded in one go, so a character cut at the edge of a piece and
    // decoded wrongly would show up as a difference.
    EXPECT_EQ(line["stdout"], platform::lossy_utf8(printed));
    EXPECT_EQ(line["message"], "why");
    // The same line built in memory with text(): dividing the value must not change a single byte,
    // nor lose the comma before the member that follows it.
    EXPECT_EQ(joined, JsonLine()
                          .text("type", "test")
                          .text("name", "big")
                          .text("event", "failed")
                          .text("stdout", platform::lossy_utf8(printed))
                          .text("message", "why")
                          .finish());
}

TEST(JsonFormatterWrites, AFailedWriteInALargeOutputIsReturned) {
    FailingOutput output;
    JsonFormatter formatter({.output = output});
    // The error of a write made in the middle of a line has to come back through result() just
    // like that of a line written whole.
    const Status reported = formatter.result(completed_test(
        entry_named("big"), outcome_of(TestOutcome::Kind::failed), 1s, large_output()));
    ASSERT_FALSE(reported);
    EXPECT_EQ(reported.error().kind(), ErrorKind::BrokenPipe);
}

}  // namespace
}  // namespace harness
