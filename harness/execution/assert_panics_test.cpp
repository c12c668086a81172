/*
 * Checks both outcomes of assert_panics: the message it returns when the body panics or throws,
 * and the panic it raises itself when the body returns or its message lacks the expected text. The
 * first kind is called directly with a fresh capture buffer, which must stay empty. The second
 * goes through failure_of, which catches the unwinding and keeps the message and the captured
 * report. A last test covers the passing side of the boolean assertion.
 */
#include "harness/assert_panics.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>
#include "harness/source_location.hpp"

#include "core/capture.hpp"
#include "harness/assert.hpp"
#include "harness/panic.hpp"
#include "platform/case_names_for_tests.hpp"

namespace harness {
namespace {

// The message of the panic that `body` ends with, with what it wrote to its capture.
struct Failure {
    std::string message;
    std::string output;
};

// Swaps in a fresh capture buffer, runs the body and puts the previous capture back before it
// copies the output. The body must end in a PanicUnwind; if it returns, the running test is marked
// as failed and the message stays empty.
Failure failure_of(const std::function<void()>& body) {
    auto buffer = std::make_shared<OutputBuffer>();
    const SharedOutputBuffer previous = current_capture();
    set_current_capture(buffer);
    Failure failure;
    try {
        body();
        ADD_FAILURE() << "no panic";
    } catch (const PanicUnwind& unwind) {
        failure.message = unwind.message();
    }
    set_current_capture(previous);
    failure.output = copy_capture(*buffer);
    return failure;
}

struct CaughtCase {
    const char* what;
    std::function<void()> body;
    std::string message;
    // GoogleTest calls this to show the parameter, so that a failing case is named by its words
    // and not by the bytes of the struct.
    friend void PrintTo(const CaughtCase& c, std::ostream* os) { *os << c.what; }
};

class AssertPanicsTest : public testing::TestWithParam<CaughtCase> {};

// The buffer stands in for the current capture only while assert_panics runs. A report written for
// the expected panic would land in it, so an empty buffer shows that the panic was swallowed
// silently.
TEST_P(AssertPanicsTest, GivesTheMessageAndWritesNoReport) {
    auto buffer = std::make_shared<OutputBuffer>();
    const SharedOutputBuffer previous = current_capture();
    set_current_capture(buffer);
    const std::string message = assert_panics(GetParam().body);
    set_current_capture(previous);
    EXPECT_EQ(message, GetParam().message);
    EXPECT_EQ(copy_capture(*buffer), "") << "an expected panic wrote a report";
}

// An object that is not a std::exception has no message to give, so its type name takes that
// place: throwing 42 yields `int`. The last case has quotes and a backslash in its condition,
// which must come back as they stand in the source.
INSTANTIATE_TEST_SUITE_P(
    Bodies, AssertPanicsTest,
    testing::Values(
        CaughtCase{"a panic", [] { panic("disk full"); }, "disk full"},
        CaughtCase{"a std::exception", [] { throw std::runtime_error("disk full"); }, "disk full"},
        CaughtCase{"another thrown object", [] { throw 42; }, "thrown value of type `int`"},
        CaughtCase{"a comparing assertion", [] { assert_eq(1, 2); },
                   "assertion `left == right` failed\n  left: 1\n right: 2"},
        CaughtCase{"a boolean assertion",
                   [] {
                       const std::vector<int> list{1};
                       HARNESS_ASSERT(list.empty());
                   },
                   "assertion failed: list.empty()"},
        CaughtCase{"a boolean assertion with a message",
                   [] { HARNESS_ASSERT(1 + 1 == 3, "arithmetic still works"); },
                   "assertion `1 + 1 == 3` failed: arithmetic still works\n  left: 2\n right: 3"},
        CaughtCase{"a boolean assertion quotes nothing",
                   [] { HARNESS_ASSERT(std::string("a\"b").empty()); },
                   "assertion failed: std::string(\"a\\\"b\").empty()"}),
    test_support::name_of_case<CaughtCase>);

TEST(AssertPanicsTest, ChecksTheExpectedText) {
    // The expected text needs only to be a part of the message, and the whole message is returned.
    EXPECT_EQ(assert_panics([] { throw std::invalid_argument("bad port 99999"); }, "bad port"),
              "bad port 99999");
}

struct UnmetCase {
    const char* what;
    std::function<void()> check;
    std::string message;
    friend void PrintTo(const UnmetCase& c, std::ostream* os) { *os << c.what; }
};

class UnmetAssertPanicsTest : public testing::TestWithParam<UnmetCase> {};

TEST_P(UnmetAssertPanicsTest, FailsWithTheShouldPanicTexts) {
    // Uses failure_of rather than an outer assert_panics, so that the result does not depend on
    // the function under test.
    EXPECT_EQ(failure_of(GetParam().check).message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, UnmetAssertPanicsTest,
    testing::Values(UnmetCase{"a call that returns", [] { assert_panics([] {}); },
                              "call did not panic as expected"},
                    UnmetCase{"a message without the text",
                              [] { assert_panics([] { panic("other words"); }, "expected words"); },
                              "panic did not contain expected string\n"
                              "      panic message: \"other words\"\n"
                              " expected substring: \"expected words\""},
                    UnmetCase{"a thrown object without a text",
                              [] { assert_panics([] { throw 3.5; }, "expected words"); },
                              "expected panic with string value,\n"
                              " found non-string value: `double`\n"
                              "     expected substring: \"expected words\""}),
    test_support::name_of_case<UnmetCase>);

TEST(UnmetAssertPanicsTest, IsReportedAtTheCallersLine) {
    SourceLocation at;
    const Failure failure = failure_of([&] {
        // Must stay on the line just before the assert_panics call: the check below expects the
        // report to name this line plus one. The variable is declared outside the lambda so that
        // it can still be read after the unwinding.
        at = SourceLocation::current();
        assert_panics([] {});
    });
    EXPECT_NE(failure.output.find("assert_panics_test.cpp:" + std::to_string(at.line() + 1) + ":"),
              std::string::npos)
        << failure.output;
}

TEST(BooleanAssertionTest, EvaluatesItsConditionOnceAndPassesWhenTrue) {
    int calls = 0;
    // A second evaluation, for instance one made to gather the values for a message, would leave
    // the counter at 2 and fail the checks below.
    HARNESS_ASSERT(++calls == 1);
    HARNESS_ASSERT(calls == 1, "evaluated once");
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace harness
