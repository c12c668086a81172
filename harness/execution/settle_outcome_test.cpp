/*
 * Checks the judging rules with made-up calls and durations, so no test here runs a thread or
 * waits. Two parameterized tables cover settle_outcome: one for the should-panic rules with their
 * exact messages, one for the time limit. The remaining tests pass outcomes straight to the
 * functions that adjust them later, looping over local tables where many kinds matter. The helpers
 * build a descriptor and time options with fixed numbers, which the expected texts and the
 * boundary rows repeat.
 */
#include "execution/settle_outcome.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace harness {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Kind = TestOutcome::Kind;

// The place 12:5 turns up in the expected messages as "src/a.cpp:12:5". The test kind keeps its
// default, and the time table counts on that kind being judged by the `unit` thresholds.
TestDescriptor descriptor(ShouldPanic should_panic, std::string_view source_path = "src/a.cpp") {
    return {.name = "a::b",
            .source_path = source_path,
            .start_line = 12,
            .start_col = 5,
            .end_line = 12,
            .end_col = 8,
            .should_panic = should_panic};
}

struct SettleCase {
    // Becomes part of the test's name, so it must be unique within its table and hold only
    // letters, digits and underscores.
    const char* label;
    ShouldPanic should_panic;
    CallOutcome call;
    Kind kind;
    std::string message;
};

class SettleTable : public testing::TestWithParam<SettleCase> {};

TEST_P(SettleTable, GivesTheOutcomeAndItsExactMessage) {
    const SettleCase& c = GetParam();
    // With neither a measured time nor time options, the limit cannot apply, so the should-panic
    // rules and the skip rule alone decide each row.
    TestOutcome outcome = settle_outcome(descriptor(c.should_panic), c.call, std::nullopt, {});
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.message, c.message);
}

// The messages are compared whole, line breaks and padding included, so a change of wording in
// settle_outcome.cpp must be repeated here. "expected_missing_quoted" pins the escaping: a line
// break in the payload is shown as a backslash and an n, and inner quotes get a backslash. The
// last row shows that a skip wins even over a wanted panic, which would otherwise give the
// did-not-panic failure.
INSTANTIATE_TEST_SUITE_P(
    ShouldPanicRules, SettleTable,
    testing::Values(
        SettleCase{"no_returned", ShouldPanic{}, CallOutcome::returned(), Kind::ok, ""},
        SettleCase{"no_panicked", ShouldPanic{}, CallOutcome::panicked_with_text("boom"),
                   Kind::failed, ""},
        SettleCase{"no_threw_other", ShouldPanic{},
                   CallOutcome::panicked_with_other("std::runtime_error"), Kind::failed, ""},
        SettleCase{"yes_panicked", should_panic(), CallOutcome::panicked_with_text("boom"),
                   Kind::ok, ""},
        SettleCase{"yes_threw_other", should_panic(),
                   CallOutcome::panicked_with_other("std::runtime_error"), Kind::ok, ""},
        SettleCase{"expected_found", should_panic("oo"), CallOutcome::panicked_with_text("boom"),
                   Kind::ok, ""},
        SettleCase{"expected_is_whole_payload", should_panic("boom"),
                   CallOutcome::panicked_with_text("boom"), Kind::ok, ""},
        SettleCase{"expected_is_case_sensitive", should_panic("Boom"),
                   CallOutcome::panicked_with_text("boom"), Kind::failed_with_message,
                   "panic did not contain expected string\n"
                   "      panic message: \"boom\"\n"
                   " expected substring: \"Boom\""},
        SettleCase{"expected_missing_quoted", should_panic("say \"hi\""),
                   CallOutcome::panicked_with_text("line one\nline two"), Kind::failed_with_message,
                   "panic did not contain expected string\n"
                   "      panic message: \"line one\\nline two\"\n"
                   " expected substring: \"say \\\"hi\\\"\""},
        SettleCase{"expected_but_non_text", should_panic("boom"),
                   CallOutcome::panicked_with_other("std::runtime_error"),
                   Kind::failed_with_message,
                   "expected panic with string value,\n"
                   " found non-string value: `std::runtime_error`\n"
                   "     expected substring: \"boom\""},
        SettleCase{"yes_returned", should_panic(), CallOutcome::returned(),
                   Kind::failed_with_message, "test did not panic as expected at src/a.cpp:12:5"},
        SettleCase{"expected_returned", should_panic("boom"), CallOutcome::returned(),
                   Kind::failed_with_message, "test did not panic as expected at src/a.cpp:12:5"},
        SettleCase{"skipped", ShouldPanic{}, CallOutcome::skipped("no zstd"), Kind::ignored, ""},
        SettleCase{"skipped_though_a_panic_was_wanted", should_panic("boom"),
                   CallOutcome::skipped("no zstd"), Kind::ignored, ""}),
    [](const testing::TestParamInfo<SettleCase>& info) { return info.param.label; });

// An empty path drops the whole " at path:line:column" ending, not just the path.
TEST(SettleOutcome, DidNotPanicWithoutSourcePathStopsAfterExpected) {
    TestOutcome outcome =
        settle_outcome(descriptor(should_panic(), ""), CallOutcome::returned(), std::nullopt, {});
    EXPECT_EQ(outcome.kind, Kind::failed_with_message);
    EXPECT_EQ(outcome.message, "test did not panic as expected");
}

// The second number of the pair is the critical time that the rows below probe; the first, 50 ms,
// decides none of them.
TimeOptions enforced(bool excess_is_error) {
    TimeOptions options;
    options.unit = {milliseconds(50), milliseconds(100)};
    options.excess_is_error = excess_is_error;
    return options;
}

struct TimeCase {
    const char* label;
    bool excess_is_error;
    CallOutcome call;
    nanoseconds exec_time;
    Kind kind;
};

class TimeLimitTable : public testing::TestWithParam<TimeCase> {};

// No panic is wanted here, so a returned call reaches the limit as ok, while a skipped or panicked
// one has its kind settled before it.
TEST_P(TimeLimitTable, AppliesOnlyToOkOutcomesUnderEnforcement) {
    const TimeCase& c = GetParam();
    TestOutcome outcome =
        settle_outcome(descriptor(ShouldPanic{}), c.call, c.exec_time, enforced(c.excess_is_error));
    EXPECT_EQ(outcome.kind, c.kind);
}

// The limit is inclusive: 100 ms is already exceeded, and one nanosecond less still passes. The
// rows of 1000 and 5000 ms lie far beyond it, so what keeps them from being time failures is the
// switched-off enforcement or the earlier verdict, not the duration.
INSTANTIATE_TEST_SUITE_P(
    CriticalTime, TimeLimitTable,
    testing::Values(TimeCase{"exactly_critical", true, CallOutcome::returned(), milliseconds(100),
                             Kind::time_limit_exceeded},
                    TimeCase{"one_ns_below", true, CallOutcome::returned(),
                             milliseconds(100) - nanoseconds(1), Kind::ok},
                    TimeCase{"far_over_reporting_only", false, CallOutcome::returned(),
                             milliseconds(1000), Kind::ok},
                    TimeCase{"skipped_stays_ignored", true, CallOutcome::skipped("slow"),
                             milliseconds(5000), Kind::ignored},
                    TimeCase{"failed_stays_failed", true, CallOutcome::panicked_with_text("x"),
                             milliseconds(5000), Kind::failed}),
    [](const testing::TestParamInfo<TimeCase>& info) { return info.param.label; });

TEST(SettleOutcome, TimeLimitUsesTheThresholdsOfTheTestsKind) {
    TestDescriptor desc = descriptor(ShouldPanic{});
    desc.test_kind = TestKind::integration;
    TimeOptions options = enforced(true);
    options.integration = {milliseconds(500), milliseconds(1000)};
    // 999 ms is well over the 100 ms set for `unit`, so an ok here proves that the integration
    // pair was used.
    EXPECT_EQ(settle_outcome(desc, CallOutcome::returned(), milliseconds(999), options).kind,
              Kind::ok);
    EXPECT_EQ(settle_outcome(desc, CallOutcome::returned(), milliseconds(1000), options).kind,
              Kind::time_limit_exceeded);
}

// The call returned although a panic was wanted, so the failure and its message are settled before
// the 5000 ms are looked at.
TEST(SettleOutcome, FailedWithMessageIsNeverTurnedIntoATimeLimit) {
    TestOutcome outcome = settle_outcome(descriptor(should_panic()), CallOutcome::returned(),
                                         milliseconds(5000), enforced(true));
    EXPECT_EQ(outcome.kind, Kind::failed_with_message);
}

TEST(OutcomeAfterJoin, PanicAfterOkBecomesAFailureWithMessage) {
    // A default TestOutcome is ok, the one kind that a panic after the call can change.
    TestOutcome outcome = outcome_after_join(TestOutcome{}, true);
    EXPECT_EQ(outcome.kind, Kind::failed_with_message);
    EXPECT_EQ(outcome.message, "panicked after reporting success");
}

TEST(OutcomeAfterJoin, LeavesOtherOutcomesAlone) {
    for (Kind kind :
         {Kind::failed, Kind::failed_with_message, Kind::ignored, Kind::time_limit_exceeded}) {
        // The text "own" is there to show that a failure's first message is not replaced by the
        // one about the late panic.
        TestOutcome outcome{kind, kind == Kind::failed_with_message ? "own" : "", {}};
        TestOutcome after = outcome_after_join(outcome, true);
        EXPECT_EQ(after.kind, kind);
        EXPECT_EQ(after.message, outcome.message);
    }
    // The opposite case: an ok outcome stays when the thread ended without a panic.
    EXPECT_EQ(outcome_after_join(TestOutcome{}, false).kind, Kind::ok);
}

// Ok and ignored turn into failed once a check has failed, while kinds that already fail keep the
// more telling verdict. The time limit row shows that an exceeded limit counts as failing too.
TEST(OutcomeAfterChecks, FailedChecksFailEveryOutcomeThatIsNotFailingAlready) {
    struct Case {
        Kind before;
        std::size_t failed_checks;
        Kind after;
    };
    for (const Case& c :
         {Case{Kind::ok, 0, Kind::ok}, Case{Kind::ok, 1, Kind::failed},
          Case{Kind::ignored, 0, Kind::ignored}, Case{Kind::ignored, 2, Kind::failed},
          Case{Kind::failed_with_message, 3, Kind::failed_with_message},
          Case{Kind::time_limit_exceeded, 1, Kind::time_limit_exceeded}}) {
        TestOutcome before{c.before, c.before == Kind::failed_with_message ? "own" : "", {}};
        TestOutcome after = outcome_after_checks(before, c.failed_checks);
        // Printing the kind's number and the count tells which row of the loop failed.
        EXPECT_EQ(after.kind, c.after) << static_cast<int>(c.before) << " " << c.failed_checks;
        // An unchanged kind must also keep its message; for a changed one the message is not
        // compared.
        if (c.after == c.before) {
            EXPECT_EQ(after.message, before.message);
        }
    }
}

TEST(OutcomeAfterExpectedFailure, AFailureMayHappenOrMustHappen) {
    TestDescriptor may_fail = descriptor({});
    may_fail.may_fail = true;
    TestDescriptor should_fail = descriptor({});
    should_fail.should_fail = true;
    struct Case {
        // The last row binds this reference to a temporary descriptor. Brace initialization of an
        // aggregate keeps that temporary alive as long as `cases`; giving Case a constructor would
        // end this and leave the reference dangling.
        const TestDescriptor& desc;
        TestOutcome outcome;
        Kind kind;
        std::string message;
    };
    // The same three failing kinds lead to ignored under may_fail, and two of them to ok under
    // should_fail. A skip under should_fail stays a skip, since the test neither passed nor
    // failed, and the plain descriptor shows that without a flag a failure stands.
    const Case cases[] = {
        {may_fail, {Kind::failed, {}, {}}, Kind::ignored, ""},
        {may_fail, {Kind::failed_with_message, "why", {}}, Kind::ignored, ""},
        {may_fail, {Kind::time_limit_exceeded, {}, {}}, Kind::ignored, ""},
        {may_fail, {}, Kind::ok, ""},
        {should_fail, {Kind::failed, {}, {}}, Kind::ok, ""},
        {should_fail, {Kind::failed_with_message, "why", {}}, Kind::ok, ""},
        {should_fail, {}, Kind::failed_with_message, "test did not fail as expected"},
        {should_fail, {Kind::ignored, {}, {}, true}, Kind::ignored, ""},
        {descriptor({}), {Kind::failed, {}, {}}, Kind::failed, ""},
    };
    for (const Case& c : cases) {
        const TestOutcome settled = outcome_after_expected_failure(c.desc, c.outcome);
        EXPECT_EQ(settled.kind, c.kind);
        EXPECT_EQ(settled.message, c.message);
    }
    // The table compares kind and message only, so the mark that tells this skip as one made while
    // running is checked apart.
    EXPECT_TRUE(
        outcome_after_expected_failure(may_fail, {Kind::failed, {}, {}}).skipped_at_run_time);
}

}  // namespace
}  // namespace harness
