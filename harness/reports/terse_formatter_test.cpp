/*
 * Checks the compact report byte for byte, from the header to the summary. TerseRun stands in for
 * the report driver: its constructor starts the run, result() hands each test to the formatter and
 * then to a tally, and finish() ends the run from that tally and returns the whole text. Tests
 * that look only at the marks read text() without finishing, and those that need a name width or a
 * call outside a run build a formatter directly.
 */
#include "reports/terse_formatter.hpp"

#include <gtest/gtest.h>

#include <string>

#include "reports/report_builders_for_tests.hpp"

namespace harness {
namespace {

using namespace test_support;

using namespace std::chrono_literals;
using Kind = TestOutcome::Kind;

constexpr std::string_view kRaceName = "stream_and_hook_check_deliver_exactly_once";

struct Style {
    bool use_colour = false;
    bool parallel = false;
    bool show_output = false;
};

// Drives a terse formatter the way the report driver does, counting with the driver's tally.
class TerseRun {
  public:
    explicit TerseRun(std::size_t total, Style style = {})
        : formatter_({.output = output_,
                      .use_colour = style.use_colour,
                      .parallel = style.parallel,
                      .show_output = style.show_output}) {
        EXPECT_TRUE(formatter_.run_start(total, std::nullopt));
    }

    // The formatter gets the test before the tally does, because the tally is given it by move.
    void result(const TestEntry& entry, Kind kind, std::string output = {}) {
        CompletedTest completed = completed_test(entry, outcome_of(kind), 5ms, output);
        EXPECT_TRUE(formatter_.result(completed));
        tally_.record(std::move(completed));
    }

    // The whole report, after run finish with a fixed suite time.
    std::string finish() {
        // A fixed time makes the last line predictable: 1234 ms is written as "1.23s".
        tally_.suite_time = 1234ms;
        auto success = formatter_.run_finish(tally_);
        EXPECT_TRUE(success.ok());
        EXPECT_EQ(success.ok() && *success, tally_.failed == 0);
        return output_.text();
    }

    const std::string& text() const { return output_.text(); }
    TerseFormatter& formatter() { return formatter_; }

  private:
    // Declared before the formatter, which is constructed with it; members are built in the order
    // of their declaration.
    StringOutput output_;
    RunTally tally_;
    TerseFormatter formatter_;
};

// The expected summary without colours. Measured and filtered counts are fixed at 0, so it fits
// only runs without benches and filters. The leading line feed ends a line of marks that is still
// open.
std::string summary(std::size_t passed, std::size_t failed, std::size_t ignored = 0) {
    return std::string("\ntest result: ") + (failed == 0 ? "ok" : "FAILED") + ". " +
           std::to_string(passed) + " passed; " + std::to_string(failed) + " failed; " +
           std::to_string(ignored) + " ignored; 0 measured; 0 filtered out; finished in 1.23s\n\n";
}

// The recorded text shows a colour as "<c:N>" and the reset as "</c>". In these tests 1 is red, 2
// green, 3 yellow and 6 cyan.
TEST(TerseFormatterTest, PassingRunOfTheRaceCheck) {
    TerseRun run(1, {.use_colour = true});
    run.result(entry_named(kRaceName), Kind::ok);
    EXPECT_EQ(run.finish(),
              "\nrunning 1 test\n<c:2>.</c>\ntest result: <c:2>ok</c>. 1 passed; 0 failed; 0 "
              "ignored; 0 measured; 0 filtered out; finished in 1.23s\n\n");
}

// A failure's output comes first under its own title, then a second title with the list of names.
// The report adds a line feed after the output, so "panic report\n" is followed by an empty line.
TEST(TerseFormatterTest, FailingRunOfTheRaceCheck) {
    TerseRun run(1);
    run.result(entry_named(kRaceName), Kind::failed, "panic report\n");
    EXPECT_EQ(run.finish(),
              "\nrunning 1 test\n"
              "stream_and_hook_check_deliver_exactly_once --- FAILED\n"
              "\nfailures:\n\n---- stream_and_hook_check_deliver_exactly_once stdout ----\n"
              "panic report\n\n"
              "\nfailures:\n    stream_and_hook_check_deliver_exactly_once\n" +
                  summary(0, 1));
}

// 200 marks make two full lines of 87 and a rest of 26. The rest gets no marker, since only a full
// line or a failure writes one.
TEST(TerseFormatterTest, TwoHundredPassingTestsWrapAfterEightySevenMarks) {
    TerseRun run(200);
    for (int i = 0; i < 200; ++i) run.result(entry_named("t"), Kind::ok);
    EXPECT_EQ(run.finish(), "\nrunning 200 tests\n" + std::string(87, '.') + " 87/200\n" +
                                std::string(87, '.') + " 174/200\n" + std::string(26, '.') +
                                summary(200, 0));
}

// The counts run on across the failure: 10 passed, the failure is 11, the ignored test 12, and 86
// more give 98. The total of 20 is only printed, never compared with the count, so going past it
// does no harm here.
TEST(TerseFormatterTest, FailureAfterTenMarksClosesTheLineFirst) {
    TerseRun run(20);
    for (int i = 0; i < 10; ++i) run.result(entry_named("t"), Kind::ok);
    run.result(entry_named("broken"), Kind::failed);
    run.result(entry_named("t"), Kind::ignored);
    // The next full line closes after 86 more marks: column restarted at the failure.
    for (int i = 0; i < 86; ++i) run.result(entry_named("t"), Kind::ok);
    EXPECT_EQ(run.text(), "\nrunning 20 tests\n" + std::string(10, '.') + " 10/20\n" +
                              "broken --- FAILED\n" + "i" + std::string(86, '.') + " 98/20\n");
}

// The second failure has no marker before it either, because a failure line adds no mark and
// leaves the column at 0.
TEST(TerseFormatterTest, FailureAsFirstResultHasNoMarkerBeforeIt) {
    TerseRun run(2, {.use_colour = true});
    run.result(entry_named("broken"), Kind::failed_with_message);
    run.result(entry_named("slow"), Kind::time_limit_exceeded);
    EXPECT_EQ(run.text(),
              "\nrunning 2 tests\nbroken --- <c:1>FAILED</c>\nslow --- <c:1>FAILED</c>\n");
}

// An ignore message changes neither the mark nor its colour.
TEST(TerseFormatterTest, MarksAndTheirColours) {
    TerseRun run(3, {.use_colour = true});
    run.result(entry_named("a"), Kind::ok);
    run.result(entry_named("b"), Kind::ignored);
    TestEntry with_message = entry_named("c");
    with_message.desc.ignore_message = "later";
    run.result(with_message, Kind::ignored);
    EXPECT_EQ(run.text(), "\nrunning 3 tests\n<c:2>.</c><c:3>i</c><c:3>i</c>");
}

TEST(TerseFormatterTest, SingleIgnoredTestWithMessageGetsAClosingLine) {
    TestEntry ignored = entry_named(kRaceName);
    ignored.desc.ignore = true;
    ignored.desc.ignore_message = "needs the tool";
    {
        TerseRun run(1);
        run.result(ignored, Kind::ignored);
        EXPECT_EQ(run.finish(),
                  "\nrunning 1 test\ni" + summary(0, 0, 1) +
                      "test: stream_and_hook_check_deliver_exactly_once, ignore_message: needs "
                      "the tool\n\n");
    }
    {
        // The same ignored test in a run of two: its message is left out, since the closing line
        // needs a total of exactly 1.
        TerseRun run(2);
        run.result(ignored, Kind::ignored);
        run.result(entry_named("a"), Kind::ok);
        EXPECT_EQ(run.finish(), "\nrunning 2 tests\ni." + summary(1, 0, 1));
    }
    {
        // A single ignored test without a message gets no closing line either.
        TerseRun run(1);
        run.result(entry_named("a"), Kind::ignored);
        EXPECT_EQ(run.finish(), "\nrunning 1 test\ni" + summary(0, 0, 1));
    }
}

// The failed count of 1 opens the section, but a time limit failure appears neither among the
// outputs nor among the names, so both titles stand empty.
TEST(TerseFormatterTest, OnlyTimeLimitFailuresWriteTwoEmptyFailureTitles) {
    TerseRun run(1);
    run.result(entry_named("slow"), Kind::time_limit_exceeded);
    EXPECT_EQ(run.finish(),
              "\nrunning 1 test\nslow --- FAILED\n\nfailures:\n\nfailures:\n" + summary(0, 1));
}

// The names are listed in sorted order although "b" finished first, and "a", which printed
// nothing, gets no output block.
TEST(TerseFormatterTest, ShowOutputWritesTheSuccessesSection) {
    TerseRun run(2, {.show_output = true});
    run.result(entry_named("b"), Kind::ok, "said b");
    run.result(entry_named("a"), Kind::ok);
    EXPECT_EQ(run.finish(),
              "\nrunning 2 tests\n..\nsuccesses:\n\n---- b stdout ----\nsaid b\n"
              "\nsuccesses:\n    a\n    b\n" +
                  summary(2, 0));
}

// With a width of 8, "parse" is padded by three spaces, and the space before the dots makes four.
// The plain name is not written in either mode.
TEST(TerseFormatterTest, TestStartWritesOnlyPadMarkedNamesWhenSerial) {
    TestEntry bench = entry_named("parse");
    bench.pad_on_right = true;
    for (bool parallel : {false, true}) {
        StringOutput output;
        TerseFormatter formatter(
            {.output = output, .use_colour = false, .parallel = parallel, .name_width = 8});
        ASSERT_TRUE(formatter.test_start(entry_named("plain")));
        ASSERT_TRUE(formatter.test_start(bench));
        EXPECT_EQ(output.text(), parallel ? "" : "test parse    ... ");
    }
}

// No test_start comes before the result, so the serial line begins at "bench", while the parallel
// one carries the name itself. The duration of 2 s does not show up in the line.
TEST(TerseFormatterTest, BenchLine) {
    TestEntry bench = entry_named("parse");
    bench.pad_on_right = true;
    TestOutcome outcome = outcome_of(Kind::bench);
    outcome.bench.median = 1500;
    outcome.bench.deviation = 20;
    for (bool parallel : {false, true}) {
        StringOutput output;
        TerseFormatter formatter(
            {.output = output, .use_colour = true, .parallel = parallel, .name_width = 8});
        RunTally tally;
        ASSERT_TRUE(formatter.result(completed_test(bench, outcome, 2s, "")));
        EXPECT_EQ(output.text(), std::string(parallel ? "test parse    ... " : "") +
                                     "<c:6>bench</c>:       1,500.00 ns/iter (+/- 20.00)\n");
    }
}

// The expected text holds just the listed test and the notice, so the start and the finish of
// discovery must write nothing.
TEST(TerseFormatterTest, TimeoutNoticeAndListing) {
    StringOutput output;
    TerseFormatter formatter(
        {.output = output, .use_colour = false, .parallel = true, .name_width = 0});
    ASSERT_TRUE(formatter.discovery_start());
    ASSERT_TRUE(formatter.test_discovered(entry_named(kRaceName).desc, "test"));
    ASSERT_TRUE(formatter.discovery_finish({1, 0, 0}));
    ASSERT_TRUE(formatter.timeout_notice(entry_named("a")));
    EXPECT_EQ(output.text(),
              "stream_and_hook_check_deliver_exactly_once: test\n"
              "test a has been running for over 60 seconds\n");
}

}  // namespace
}  // namespace harness
