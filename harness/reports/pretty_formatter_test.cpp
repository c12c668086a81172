/*
 * Pins the exact text of the default console report by running the formatter against in-memory
 * outputs. Whole runs go through ReportDriver by way of serial_run, which also builds the tally
 * and the notes. The other tests call single formatter operations, or fill a RunTally by hand and
 * pass it to run_finish. A colour shows up in the expected text as <c:N> before the coloured part
 * and </c> after it. An output keeps growing over successive calls, so a second comparison in a
 * test sees the earlier text too, and loops make a new output and formatter per case.
 */
#include "reports/pretty_formatter.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/utf8.hpp"
#include "reports/outputs_for_tests.hpp"
#include "reports/report_builders_for_tests.hpp"
#include "reports/report_driver.hpp"

namespace harness {
namespace {

using namespace test_support;

using namespace std::chrono_literals;
using Kind = TestOutcome::Kind;

constexpr std::string_view kRaceName = "stream_and_hook_check_deliver_exactly_once";

// Replaces the measured times, the only bytes of a report that vary between runs.
std::string normalised_times(const std::string& text) {
    // The two shapes differ in their decimals: the suite time has two, as in "finished in 0.61s",
    // and a test time has three inside angle brackets, as in "<0.012s>". Being static, the
    // expressions are compiled on the first call only.
    static const std::regex suite_time(R"(finished in \d+\.\d\ds)");
    static const std::regex test_time(R"(<\d+\.\d{3}s>)");
    // The order of the two passes does not matter, because neither placeholder contains a digit
    // and so neither can match the other pattern.
    return std::regex_replace(std::regex_replace(text, suite_time, "finished in {s}s"), test_time,
                              "<{t}s>");
}

// Leaves exec_time as CompletedTest initialises it; tests of the time suffix use completed_test,
// which takes a time.
CompletedTest completed(const TestEntry& entry, Kind kind, std::string output = {},
                        std::string message = {}) {
    CompletedTest test;
    test.entry = entry;
    test.outcome = outcome_of(kind, std::move(message));
    test.output = std::move(output);
    return test;
}

// One run through the report driver, as the runner drives it: each test starts, then
// completes, one after another.
std::string serial_run(PrettyFormatter& formatter, const StringOutput& output,
                       const RunOptions& options, std::vector<CompletedTest> tests) {
    // The driver keeps references to the formatter and the options instead of copies. That holds
    // here even when a caller passes {} for the options: the driver is destroyed on return, while
    // the temporary lives until the caller's full expression ends.
    auto driver = ReportDriver::create(formatter, options);
    EXPECT_TRUE(driver.ok());
    EXPECT_TRUE((*driver)->filtered_out(0));
    EXPECT_TRUE((*driver)->run_started(tests.size(), std::nullopt));
    // The entry is read for the start event before the same test is moved into the completion
    // event; after the move its contents can no longer be relied on.
    for (CompletedTest& test : tests) {
        EXPECT_TRUE((*driver)->test_started(test.entry));
        EXPECT_TRUE((*driver)->test_completed(std::move(test)));
    }
    // Unless the run is fail-fast, finish panics when the number of results differs from the count
    // given to run_started, so the loop above has to complete every test it was given.
    auto success = (*driver)->finish();
    EXPECT_TRUE(success.ok());
    return normalised_times(output.text());
}

// The verdict word occurs twice in a report, on the test's line and in the summary, and both take
// the same colour. Without colour the bytes are identical except for the markers.
TEST(PrettyFormatterTest, PassingRunOfTheRaceCheck) {
    const TestEntry race = entry_named(kRaceName, TestKind::integration);
    for (bool use_colour : {false, true}) {
        StringOutput output;
        PrettyFormatter formatter({.output = output, .use_colour = use_colour});
        const std::string verdict = use_colour ? "<c:2>ok</c>" : "ok";
        EXPECT_EQ(serial_run(formatter, output, {}, {completed(race, Kind::ok)}),
                  "\nrunning 1 test\n"
                  "test stream_and_hook_check_deliver_exactly_once ... " +
                      verdict +
                      "\n"
                      "\ntest result: " +
                      verdict +
                      ". 1 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; "
                      "finished in {s}s\n\n");
    }
}

TEST(PrettyFormatterTest, FailingRunOfTheRaceCheck) {
    const TestEntry race = entry_named(kRaceName, TestKind::integration);
    // The text ends in a line break of its own and the formatter adds another after the captured
    // output, so two blank lines stand between the last printed line and the list of names.
    const std::string captured =
        "thread 'stream_and_hook_check_deliver_exactly_once' panicked at "
        "tests/stream_hook_race/scenario.cpp:80:5:\nmarker seen 2 times\n";
    StringOutput output;
    PrettyFormatter formatter({.output = output, .use_colour = true});
    EXPECT_EQ(serial_run(formatter, output, {}, {completed(race, Kind::failed, captured)}),
              "\nrunning 1 test\n"
              "test stream_and_hook_check_deliver_exactly_once ... <c:1>FAILED</c>\n"
              "\nfailures:\n"
              "\n"
              "---- stream_and_hook_check_deliver_exactly_once stdout ----\n" +
                  captured +
                  "\n"
                  "\nfailures:\n"
                  "    stream_and_hook_check_deliver_exactly_once\n"
                  "\ntest result: <c:1>FAILED</c>. 0 passed; 1 failed; 0 ignored; 0 measured; "
                  "0 filtered out; finished in {s}s\n\n");
}

// Both modes must end with the same line and differ only in when it is written. Serial mode writes
// "test a ... " at the start and the result appends "ok"; parallel mode writes nothing at the
// start, so lines of tests that overlap cannot be mixed up.
TEST(PrettyFormatterTest, SerialStartWritesTheNameAndParallelResultWritesTheWholeLine) {
    const TestEntry entry = entry_named("a");
    RunTally tally;
    for (bool parallel : {false, true}) {
        StringOutput output;
        PrettyFormatter formatter({.output = output, .parallel = parallel});
        ASSERT_TRUE(formatter.test_start(entry));
        EXPECT_EQ(output.text(), parallel ? "" : "test a ... ");
        ASSERT_TRUE(
            formatter.result(completed_test(entry, outcome_of(Kind::ok), std::nullopt, "")));
        EXPECT_EQ(output.text(), "test a ... ok\n");
    }
}

TEST(PrettyFormatterTest, ResultLinePerOutcomeAndMode) {
    // One row holds the test's descriptor flags, its outcome and the complete line expected for
    // them.
    struct Case {
        TestEntry entry;
        TestOutcome outcome;
        const char* line;
    };
    TestEntry should_panic = entry_named("p");
    should_panic.desc.should_panic = harness::should_panic();
    TestEntry should_panic_with_text = entry_named("p");
    // The expected text "boom" is not part of the line: with or without it the mode reads " -
    // should panic".
    should_panic_with_text.desc.should_panic = harness::should_panic("boom");
    should_panic_with_text.desc.compile_fail = true;  // the first mode wins
    TestEntry compile_fail = entry_named("c");
    compile_fail.desc.compile_fail = true;
    TestEntry compile_only = entry_named("c");
    compile_only.desc.compile_only = true;
    TestEntry may_fail = entry_named("m");
    may_fail.desc.may_fail = true;
    TestEntry should_fail = entry_named("s");
    should_fail.desc.should_fail = true;
    TestEntry ignored = entry_named("i");
    ignored.desc.ignore = true;
    ignored.desc.should_panic = harness::should_panic();  // ignored tests have no mode
    // Copied after the flags above are set, so it differs from the plain ignored test by its
    // message alone, which follows the word after a comma and inside the colour.
    TestEntry ignored_with_message = ignored;
    ignored_with_message.desc.ignore_message = "x";
    TestOutcome bench = outcome_of(Kind::bench);
    // The median is grouped in thousands and rounded to two decimals, so 1234567.891 reads
    // 1,234,567.89, and the deviation prints as 0.25. The throughput of 7 adds the ending " = 7
    // MB/s".
    bench.bench.median = 1234567.891;
    bench.bench.deviation = 0.25;
    bench.bench.mb_per_second = 7;
    // A failure message such as "why" never reaches the test's line, which reads like any other
    // failure; the message is shown later as a note among the failures. A time limit failure does
    // say so on the line.
    const Case cases[] = {
        {entry_named("a"), outcome_of(Kind::ok), "test a ... <c:2>ok</c>\n"},
        {entry_named("a"), outcome_of(Kind::failed), "test a ... <c:1>FAILED</c>\n"},
        {entry_named("a"), outcome_of(Kind::failed_with_message, "why"),
         "test a ... <c:1>FAILED</c>\n"},
        {entry_named("a"), outcome_of(Kind::time_limit_exceeded),
         "test a ... <c:1>FAILED (time limit exceeded)</c>\n"},
        {entry_named("a"), bench,
         "test a ... <c:6>bench</c>:   1,234,567.89 ns/iter (+/- 0.25) = 7 MB/s\n"},
        {ignored, outcome_of(Kind::ignored), "test i ... <c:3>ignored</c>\n"},
        {ignored_with_message, outcome_of(Kind::ignored), "test i ... <c:3>ignored, x</c>\n"},
        {should_panic, outcome_of(Kind::ok), "test p - should panic ... <c:2>ok</c>\n"},
        {should_panic_with_text, outcome_of(Kind::ok), "test p - should panic ... <c:2>ok</c>\n"},
        {compile_fail, outcome_of(Kind::ok), "test c - compile fail ... <c:2>ok</c>\n"},
        {compile_only, outcome_of(Kind::ok), "test c - compile ... <c:2>ok</c>\n"},
        {may_fail, outcome_of(Kind::ok), "test m - may fail ... <c:2>ok</c>\n"},
        {should_fail, outcome_of(Kind::ok), "test s - should fail ... <c:2>ok</c>\n"},
    };
    RunTally tally;
    for (const auto& c : cases) {
        StringOutput output;
        // Parallel mode lets a lone call to result produce the whole line, with no test_start
        // before it.
        PrettyFormatter formatter({.output = output, .use_colour = true, .parallel = true});
        ASSERT_TRUE(formatter.result(completed_test(c.entry, c.outcome, std::nullopt, "")));
        EXPECT_EQ(output.text(), c.line);
    }
}

TEST(PrettyFormatterTest, UncolouredWordsCarryNoMarkers) {
    TestEntry ignored = entry_named("i");
    ignored.desc.ignore = true;
    ignored.desc.ignore_message = "x";
    StringOutput output;
    PrettyFormatter formatter({.output = output, .parallel = true});
    RunTally tally;
    ASSERT_TRUE(
        formatter.result(completed_test(ignored, outcome_of(Kind::ignored), std::nullopt, "")));
    // The 2 s execution time leaves no trace either, because this formatter was given no time
    // options.
    ASSERT_TRUE(
        formatter.result(completed_test(entry_named("a"), outcome_of(Kind::failed), 2s, "")));
    EXPECT_EQ(output.text(), "test i ... ignored, x\ntest a ... FAILED\n");
}

TEST(PrettyFormatterTest, TimeSuffixAndItsColourThresholds) {
    // Unit tests warn at 50 ms and are critical at 100 ms; integration tests at 500/1000 ms.
    struct Case {
        TestKind kind;
        std::optional<std::chrono::nanoseconds> time;
        bool use_colour;
        const char* line;
    };
    // A colour is chosen from the exact duration, not from the rounded text. 49999999 ns is one
    // nanosecond short of 50 ms and prints as 0.050s without colour, while exactly 50 ms prints
    // the same digits in the warning colour, so the limits are inclusive. For an integration test
    // 100 ms is still below the first limit of 500 ms. The coloured part takes in the space before
    // the bracket, and a test without a measured time gets no suffix at all.
    const Case cases[] = {
        {TestKind::unit, 12ms, true, "test a ... <c:2>ok</c> <0.012s>\n"},
        {TestKind::unit, 49999999ns, true, "test a ... <c:2>ok</c> <0.050s>\n"},
        {TestKind::unit, 50ms, true, "test a ... <c:2>ok</c><c:3> <0.050s></c>\n"},
        {TestKind::unit, 100ms, true, "test a ... <c:2>ok</c><c:1> <0.100s></c>\n"},
        {TestKind::unit, 100ms, false, "test a ... ok <0.100s>\n"},
        {TestKind::integration, 100ms, true, "test a ... <c:2>ok</c> <0.100s>\n"},
        {TestKind::integration, 1500ms, true, "test a ... <c:2>ok</c><c:1> <1.500s></c>\n"},
        {TestKind::unit, std::nullopt, true, "test a ... <c:2>ok</c>\n"},
    };
    RunTally tally;
    for (const auto& c : cases) {
        StringOutput output;
        // Default TimeOptions switch the suffix on and supply the limits named above.
        PrettyFormatter formatter({.output = output,
                                   .use_colour = c.use_colour,
                                   .parallel = true,
                                   .time_options = TimeOptions{}});
        ASSERT_TRUE(formatter.result(
            completed_test(entry_named("a", c.kind), outcome_of(Kind::ok), c.time, "")));
        EXPECT_EQ(output.text(), c.line);
    }
}

TEST(PrettyFormatterTest, NoTimeSuffixWithoutTimeOptions) {
    StringOutput output;
    PrettyFormatter formatter({.output = output, .use_colour = true, .parallel = true});
    RunTally tally;
    // Three seconds is far beyond the critical limit of a unit test, so it is the absence of time
    // options alone that suppresses the suffix.
    ASSERT_TRUE(formatter.result(completed_test(entry_named("a"), outcome_of(Kind::ok), 3s, "")));
    EXPECT_EQ(output.text(), "test a ... <c:2>ok</c>\n");
}

TEST(PrettyFormatterTest, HeaderNounAndSeedNote) {
    struct Case {
        std::size_t count;
        std::optional<std::uint64_t> seed;
        const char* header;
    };
    // The noun is singular for a count of exactly 1, so 0 takes the plural. The seed note depends
    // on whether a seed is present and not on its value: seed 0 is printed, and the largest 64-bit
    // value shows that it is formatted as unsigned.
    const Case cases[] = {
        {0, std::nullopt, "\nrunning 0 tests\n"},
        {1, std::nullopt, "\nrunning 1 test\n"},
        {2, std::nullopt, "\nrunning 2 tests\n"},
        {1, 18446744073709551615u, "\nrunning 1 test (shuffle seed: 18446744073709551615)\n"},
        {3, 0, "\nrunning 3 tests (shuffle seed: 0)\n"},
    };
    for (const auto& c : cases) {
        StringOutput output;
        PrettyFormatter formatter({.output = output, .use_colour = true});
        ASSERT_TRUE(formatter.run_start(c.count, c.seed));
        EXPECT_EQ(output.text(), c.header);
    }
}

// The notice is a complete line with its own line break and has no " ... " after the name. It
// carries no colour even when colour is on.
TEST(PrettyFormatterTest, TimeoutNotice) {
    StringOutput output;
    PrettyFormatter formatter({.output = output, .use_colour = true, .parallel = true});
    ASSERT_TRUE(formatter.timeout_notice(entry_named(kRaceName)));
    EXPECT_EQ(output.text(),
              "test stream_and_hook_check_deliver_exactly_once has been running for over 60 "
              "seconds\n");
}

TEST(PrettyFormatterTest, OnlyPadMarkedNamesArePadded) {
    TestEntry bench = entry_named("ab");
    bench.pad_on_right = true;
    StringOutput output;
    // With a width of 6, "ab" gets four spaces of padding, and the separator " ... " brings a
    // fifth before the dots. "cd" is shorter than the width too but is not marked, so it keeps its
    // own length.
    PrettyFormatter formatter({.output = output, .name_width = 6});
    ASSERT_TRUE(formatter.test_start(bench));
    ASSERT_TRUE(formatter.test_start(entry_named("cd")));
    EXPECT_EQ(output.text(), "test ab     ... test cd ... ");
}

// Shared setup for the closing part of a report. A test fills tally_ and, if needed, show_output_,
// then calls finish once and compares the text. A second call would append another closing part to
// the same output.
class PrettyRunFinishTest : public testing::Test {
  protected:
    std::string finish() {
        // The formatter is built here and not in the fixture's constructor, so that it picks up
        // the value the test has given show_output_.
        PrettyFormatter formatter({.output = output_, .show_output = show_output_});
        auto success = formatter.run_finish(tally_);
        EXPECT_TRUE(success.ok());
        // True only when the report was written and no test failed; a write error therefore also
        // counts as no success.
        success_ = success.ok() && *success;
        return output_.text();
    }

    static ReportedTest reported(std::string_view name, std::string output = {}) {
        return {entry_named(name), std::move(output)};
    }

    // A member and not a local of finish, so that a failing check can still print the text that
    // was written.
    StringOutput output_;
    bool show_output_ = false;
    RunTally tally_;
    bool success_ = false;
};

// The heading appears twice: first above the printed output, then above the names. A test that
// printed nothing gets no block under the first but is still listed under the second. A suite time
// of 1 ms rounds to 0.00s.
TEST_F(PrettyRunFinishTest, ShowOutputWithATestThatPrintedNothing) {
    show_output_ = true;
    tally_.passed = 1;
    tally_.suite_time = 1ms;
    tally_.successes.push_back(reported("a"));
    EXPECT_EQ(finish(),
              "\nsuccesses:\n\nsuccesses:\n    a\n"
              "\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; "
              "finished in 0.00s\n\n");
    EXPECT_TRUE(success_);
}

// The test "a" has no block because it printed nothing. The names are sorted although "b"
// completed first. With no suite time in the tally the summary ends after the filtered count,
// without the "finished in" part.
TEST_F(PrettyRunFinishTest, ShowOutputListsWhatSuccessfulTestsPrinted) {
    show_output_ = true;
    tally_.passed = 2;
    tally_.successes.push_back(reported("b", "hello\n"));
    tally_.successes.push_back(reported("a"));
    EXPECT_EQ(finish(),
              "\nsuccesses:\n\n---- b stdout ----\nhello\n\n\nsuccesses:\n    a\n    b\n"
              "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out\n\n");
}

TEST_F(PrettyRunFinishTest, SuccessesStayHiddenWithoutShowOutput) {
    tally_.passed = 1;
    tally_.successes.push_back(reported("a", "hello\n"));
    EXPECT_EQ(finish(),
              "\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out\n\n");
}

// Tests that ran over their time limit are kept out of the ordinary failures and have a heading of
// their own, yet they count as failed and turn the verdict to FAILED.
TEST_F(PrettyRunFinishTest, OnlyTimeLimitFailures) {
    tally_.failed = 1;
    tally_.time_failures.push_back(reported("slow"));
    EXPECT_EQ(finish(),
              "\nfailures (time limit exceeded):\n\nfailures (time limit exceeded):\n    slow\n"
              "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 0 filtered "
              "out\n\n");
    EXPECT_FALSE(success_);
}

TEST_F(PrettyRunFinishTest, FailuresThenTimeFailuresWithCounters) {
    // The five counters all differ, so two of them printed in each other's place would show up in
    // the summary.
    tally_.passed = 3;
    tally_.failed = 2;
    tally_.ignored = 4;
    tally_.measured = 5;
    tally_.filtered_out = 6;
    // 61 s plus 4999 ms is 65.999 s, which rounds to 66.00s. It stays in seconds and is not split
    // into minutes.
    tally_.suite_time = 61s + 4999ms;
    // "out" has no line break of its own, so the one added after it leaves a single blank line
    // before the names; "late\n" further down leaves two.
    tally_.failures.push_back(reported("f", "out"));
    tally_.time_failures.push_back(reported("t", "late\n"));
    EXPECT_EQ(finish(),
              "\nfailures:\n\n---- f stdout ----\nout\n\nfailures:\n    f\n"
              "\nfailures (time limit exceeded):\n\n---- t stdout ----\nlate\n\n"
              "\nfailures (time limit exceeded):\n    t\n"
              "\ntest result: FAILED. 3 passed; 2 failed; 4 ignored; 5 measured; 6 filtered out; "
              "finished in 66.00s\n\n");
}

// Compared as bytes, 'B' (0x42) comes before 'a' (0x61), and ':' (0x3A) before '_' (0x5F), which
// gives B, a::b, a_b. The output blocks above the names are not sorted and follow the order in
// which the failures were recorded.
TEST_F(PrettyRunFinishTest, NamesSortByteWiseWhileBlocksKeepCompletionOrder) {
    tally_.failed = 3;
    tally_.failures.push_back(reported("a_b", "1"));
    tally_.failures.push_back(reported("B", "2"));
    tally_.failures.push_back(reported("a::b", "3"));
    EXPECT_EQ(finish(),
              "\nfailures:\n\n---- a_b stdout ----\n1\n---- B stdout ----\n2\n"
              "---- a::b stdout ----\n3\n"
              "\nfailures:\n    B\n    a::b\n    a_b\n"
              "\ntest result: FAILED. 0 passed; 3 failed; 0 ignored; 0 measured; 0 filtered "
              "out\n\n");
}

TEST_F(PrettyRunFinishTest, InvalidUtf8InOutputBecomesReplacementCharacters) {
    tally_.failed = 1;
    // The literal is split because 'b' is a hexadecimal digit and would otherwise be read as part
    // of the \xff escape. The expected text is split for the same reason; its three bytes EF BF BD
    // are U+FFFD in UTF-8.
    tally_.failures.push_back(reported("f",
                                       "a\xff"
                                       "b"));
    EXPECT_NE(finish().find("---- f stdout ----\na\xEF\xBF\xBD"
                            "b\n"),
              std::string::npos)
        << output_.text();
}

// The expected text decodes the output in one go, so a character or an invalid sequence that falls
// across the border of two pieces must come out as it does there.
TEST_F(PrettyRunFinishTest, ALargeOutputIsWrittenInPiecesAsTheWholeDecodingReads) {
    const std::string printed = large_output();
    tally_.failed = 1;
    tally_.failures.push_back(reported("f", printed));
    // The note stands at the same index as the failure it belongs to. It follows the output with
    // no line break added between them, unlike output without a note.
    tally_.failure_notes.push_back({"note: why", std::nullopt});
    EXPECT_NE(finish().find("---- f stdout ----\n" + platform::lossy_utf8(printed) + "note: why\n"),
              std::string::npos);
}

// Runs through the driver because the note is made when the tally records the test: "why" becomes
// "note: why". A note alone is enough for a block, so the test that printed nothing still gets its
// heading here.
TEST(PrettyFormatterTest, FailedWithMessageNoteFollowsTheOutputDirectly) {
    StringOutput output;
    PrettyFormatter formatter({.output = output});
    const std::string report =
        serial_run(formatter, output, {},
                   {completed(entry_named("printed"), Kind::failed_with_message, "out\n", "why"),
                    completed(entry_named("silent"), Kind::failed_with_message, "", "because")});
    EXPECT_EQ(report,
              "\nrunning 2 tests\n"
              "test printed ... FAILED\n"
              "test silent ... FAILED\n"
              "\nfailures:\n\n"
              "---- printed stdout ----\nout\nnote: why\n"
              "---- silent stdout ----\nnote: because\n"
              "\nfailures:\n    printed\n    silent\n"
              "\ntest result: FAILED. 0 passed; 2 failed; 0 ignored; 0 measured; 0 filtered out; "
              "finished in {s}s\n\n");
}

TEST(PrettyFormatterTest, ListingLinesAndClosingLine) {
    struct Case {
        ListingCounts counts;
        const char* closing;
    };
    // The blank line before the totals separates them from the listed names, so it is left out
    // when nothing was found. Each noun is singular for exactly 1 and plural otherwise, including
    // for 0.
    const Case cases[] = {
        {{0, 0, 0}, "0 tests, 0 benchmarks\n"},
        {{1, 0, 1}, "\n1 test, 0 benchmarks\n"},
        {{0, 1, 0}, "\n0 tests, 1 benchmark\n"},
        {{2, 3, 0}, "\n2 tests, 3 benchmarks\n"},
    };
    for (const auto& c : cases) {
        StringOutput output;
        PrettyFormatter formatter({.output = output});
        // Starting a listing writes nothing; it begins directly with the first name.
        ASSERT_TRUE(formatter.discovery_start());
        EXPECT_EQ(output.text(), "");
        ASSERT_TRUE(formatter.discovery_finish(c.counts));
        EXPECT_EQ(output.text(), c.closing);
    }
    StringOutput output;
    PrettyFormatter formatter({.output = output});
    ASSERT_TRUE(formatter.test_discovered(entry_named(kRaceName).desc, "test"));
    ASSERT_TRUE(formatter.test_discovered(entry_named("parse").desc, "benchmark"));
    EXPECT_EQ(output.text(),
              "stream_and_hook_check_deliver_exactly_once: test\nparse: benchmark\n");
}

// Logs each operation as one letter: w(rite), f(lush), s(et colour), r(eset colour).
class OperationLog final : public Output {
  public:
    Status write(std::string_view) override { return note('w'); }
    Status flush() override { return note('f'); }
    Status set_colour(Colour) override { return note('s'); }
    Status reset_colour() override { return note('r'); }
    const std::string& operations() const { return operations_; }

  private:
    // Reports success every time, so the formatter runs through all its operations and none is cut
    // short.
    Status note(char operation) {
        operations_ += operation;
        return {};
    }
    std::string operations_;
};

// Dropping the colour operations from the log must leave strict pairs of write and flush. A
// coloured piece logs "swrf": the colour is reset before the flush, so the reset reaches the
// console together with the text.
TEST(PrettyFormatterTest, EveryPieceIsFlushedAtOnce) {
    OperationLog output;
    PrettyFormatter formatter(
        {.output = output, .use_colour = true, .time_options = TimeOptions{}});
    RunTally tally;
    tally.failed = 1;
    tally.failures.push_back({entry_named("f"), "out"});
    const TestEntry entry = entry_named("a");
    ASSERT_TRUE(formatter.run_start(1, std::nullopt));
    ASSERT_TRUE(formatter.test_start(entry));
    ASSERT_TRUE(formatter.result(completed_test(entry, outcome_of(Kind::failed), 2s, "")));
    ASSERT_TRUE(formatter.run_finish(tally).ok());
    std::string plain;
    for (std::size_t i = 0; i < output.operations().size(); ++i) {
        const char operation = output.operations()[i];
        if (operation == 's') {
            // Near the end of the log substr returns fewer than four letters, so an incomplete
            // sequence fails the comparison.
            EXPECT_EQ(output.operations().substr(i, 4), "swrf") << output.operations();
        }
        if (operation != 's' && operation != 'r') plain += operation;
    }
    std::string alternating;
    // Halving rounds down, so an odd number of operations gives a shorter string and fails too.
    for (std::size_t i = 0; i < plain.size() / 2; ++i) alternating += "wf";
    EXPECT_EQ(plain, alternating);
    // Guards against an empty check: without a coloured piece the "swrf" comparison would never
    // run.
    EXPECT_NE(output.operations().find('s'), std::string::npos);
}

TEST(PrettyFormatterTest, FailedWriteIsReturnedAndNothingMoreIsWritten) {
    for (int budget = 0; budget < 6; ++budget) {
        FailingOutput output(budget);
        PrettyFormatter formatter({.output = output, .use_colour = true, .parallel = true});
        RunTally tally;
        const Status status = formatter.result(
            completed_test(entry_named("a"), outcome_of(Kind::ok), std::nullopt, ""));
        ASSERT_FALSE(status.ok()) << budget;
        EXPECT_EQ(status.error().kind(), ErrorKind::BrokenPipe);
        // Whatever was written has to be a beginning of the plain line. If more than the line had
        // come out, substr would stop at its end and the two would differ.
        const std::string written = output.text();
        EXPECT_EQ(written, std::string("test a ... ok").substr(0, written.size()));
        // The error persists: a later run_finish fails as well and adds nothing to the text.
        EXPECT_FALSE(formatter.run_finish(tally).ok());
        EXPECT_EQ(output.text(), written);
    }
}

}  // namespace
}  // namespace harness
