/*
 * Pins the exact text of run log lines, comparing whole strings so that spacing and the final line
 * feed count too. The cases cover the word for each outcome, the time suffix and a message that
 * spans lines.
 */
#include "reports/run_log.hpp"

#include <gtest/gtest.h>

namespace harness {
namespace {

using namespace std::chrono_literals;

// Leaves exec_time unset, so lines built from this carry no time suffix unless a test sets one.
CompletedTest completed(TestOutcome::Kind kind, std::string message = {}) {
    CompletedTest test;
    test.entry.desc.name = "stream_and_hook_check_deliver_exactly_once";
    test.outcome.kind = kind;
    test.outcome.message = std::move(message);
    return test;
}

TEST(RunLogTest, LineWordPerOutcome) {
    using Kind = TestOutcome::Kind;
    struct Case {
        CompletedTest test;
        const char* line;
    };
    CompletedTest ignored_with_message = completed(Kind::ignored);
    ignored_with_message.entry.desc.ignore_message = "needs a network";
    CompletedTest bench = completed(Kind::bench);
    bench.entry.desc.name = "parse";
    bench.entry.pad_on_right = true;  // the log never pads
    // Expected as 1,234,567.89: thousands are grouped and two decimals kept. The leading spaces in
    // the expected line belong to the sample text, not to padding of the name.
    bench.outcome.bench.median = 1234567.891;
    bench.outcome.bench.deviation = 0.25;
    const Case cases[] = {
        {completed(Kind::ok), "ok stream_and_hook_check_deliver_exactly_once\n"},
        {completed(Kind::failed), "failed stream_and_hook_check_deliver_exactly_once\n"},
        {completed(Kind::failed_with_message, "exit code 3"),
         "failed: exit code 3 stream_and_hook_check_deliver_exactly_once\n"},
        {completed(Kind::ignored), "ignored stream_and_hook_check_deliver_exactly_once\n"},
        {ignored_with_message,
         "ignored: needs a network stream_and_hook_check_deliver_exactly_once\n"},
        {completed(Kind::time_limit_exceeded),
         "failed (time limit exceeded) stream_and_hook_check_deliver_exactly_once\n"},
        {bench, "  1,234,567.89 ns/iter (+/- 0.25) parse\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run_log_line(c.test), c.line);
}

TEST(RunLogTest, TimedResultCarriesAThreeDecimalSuffix) {
    CompletedTest test = completed(TestOutcome::Kind::ok);
    // 612345678 ns is 0.612345678 s, shown as 0.612.
    test.exec_time = 612345678ns;
    EXPECT_EQ(run_log_line(test), "ok stream_and_hook_check_deliver_exactly_once <0.612s>\n");
    // 2 s and 5 ms must give 2.005, which shows that the zeros after the point are kept.
    test.exec_time = 2s + 5ms;
    EXPECT_EQ(run_log_line(test), "ok stream_and_hook_check_deliver_exactly_once <2.005s>\n");
}

// The line feed inside the message is kept as it is, so one log entry can span several lines of
// the file.
TEST(RunLogTest, MultiLineMessageEndsWithOneLineFeed) {
    CompletedTest test =
        completed(TestOutcome::Kind::failed_with_message, "first line\nsecond line");
    EXPECT_EQ(run_log_line(test),
              "failed: first line\nsecond line stream_and_hook_check_deliver_exactly_once\n");
}

}  // namespace
}  // namespace harness
