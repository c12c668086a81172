/*
 * Checks the exception and condition macros by the exact text they produce. Failing assertions run
 * inside `assert_panics`, which hands back the panic's message; checks that only record or warn
 * run under `captured_reports`, whose output `report_messages` cuts into single messages. The last
 * test covers exceptions that have no `what()`.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "execution/captured_reports_for_tests.hpp"
#include "execution/caught_outcome.hpp"
#include "execution/failed_checks.hpp"
#include "harness/assert_panics.hpp"
#include "harness/condition_macros.hpp"
#include "harness/failure_context.hpp"
#include "harness/text_matchers.hpp"
#include "harness/throws_macros.hpp"
#include "harness/translate_exception.hpp"

namespace harness {
namespace {

int throw_out_of_range(int key) {
    throw std::out_of_range("no key " + std::to_string(key));
}

int no_throw(int key) {
    return key;
}

TEST(ExceptionCheckMacros, FailWithTheCallAsWritten) {
    struct Case {
        void (*body)();
        const char* message;
    };
    // Each body fails in a different way: nothing thrown, wrong type, wrong exact message,
    // unmatched matcher, and an unwanted exception. The call is quoted as written in the source,
    // so editing an expression here means editing its expected text too.
    const Case cases[] = {
        {[] { HARNESS_ASSERT_THROWS(no_throw(1)); },
         "`no_throw(1)` did not throw as expected\n expected: `std::exception`\n   thrown: "
         "nothing"},
        {[] { HARNESS_ASSERT_THROWS_AS(throw_out_of_range(2), std::invalid_argument); },
         "`throw_out_of_range(2)` threw an exception of another type\n expected: "
         "`std::invalid_argument`\n   thrown: `std::out_of_range`\n  message: \"no key 2\""},
        {[] { HARNESS_ASSERT_THROWS_WITH(throw_out_of_range(3), "no key 4"); },
         "exception message of `throw_out_of_range(3)` did not match\n expected: "
         "`std::exception`\n matching: exactly \"no key 4\"\n   thrown: `std::out_of_range`\n "
         " message: \"no key 3\""},
        {[] {
             // The type is written as `const std::out_of_range&`, yet the message shows it without
             // const and reference. The type matches, so the failure comes from the text alone:
             // "no key 5" has no "6".
             HARNESS_ASSERT_THROWS_WITH_AS(throw_out_of_range(5), contains("6"),
                                           const std::out_of_range&);
         },
         "exception message of `throw_out_of_range(5)` did not match\n expected: "
         "`std::out_of_range`\n matching: contains \"6\"\n   thrown: `std::out_of_range`\n "
         " message: \"no key 5\""},
        {[] { HARNESS_ASSERT_NOTHROW(throw_out_of_range(7)); },
         "`throw_out_of_range(7)` threw an exception where none was expected\n   thrown: "
         "`std::out_of_range`\n  message: \"no key 7\""},
    };
    for (const Case& c : cases) EXPECT_EQ(assert_panics(c.body), c.message);
}

TEST(ExceptionCheckMacros, HoldForTheRightExceptionWhateverTheTypeIsWrittenAs) {
    HARNESS_ASSERT_THROWS(throw_out_of_range(1));
    // A base class is enough: `std::out_of_range` derives from `std::logic_error`.
    HARNESS_ASSERT_THROWS_AS(throw_out_of_range(1), std::logic_error&);
    HARNESS_ASSERT_THROWS_WITH(throw_out_of_range(1), "no key 1");
    HARNESS_ASSERT_THROWS_WITH_AS(throw_out_of_range(1), "no key 1", const std::out_of_range&);
    HARNESS_ASSERT_NOTHROW(no_throw(1));
    // The result holds the exception by value, although the type asked for is a const reference,
    // so it can still be read after the handler has ended.
    const std::optional<std::out_of_range> caught =
        check_throws<const std::out_of_range&>([] { throw_out_of_range(8); });
    ASSERT_TRUE(caught.has_value());
    EXPECT_STREQ(caught->what(), "no key 8");
}

// Splits captured reports into their messages without the header lines, which end in ":\n" and
// contain thread names and source positions.
std::vector<std::string> report_messages(const std::string& reports) {
    std::vector<std::string> messages;
    for (std::size_t start = reports.find(":\n"); start != std::string::npos;
         start = reports.find(":\n", start)) {
        const std::size_t end = reports.find("\n\nthread '", start);
        // A message begins 2 past the header's colon. With `start` 10 and the next report's
        // separator at 30, it takes 18 characters, 12 to 29. The last report has no separator: in
        // 40 characters of output it takes 27, 12 to 38, leaving out the closing newline.
        messages.push_back(reports.substr(
            start + 2, end == std::string::npos ? reports.size() - start - 3 : end - start - 2));
        // Resuming at the separator skips any ":\n" inside the message just taken. After the last
        // report this is npos, from which the next find also gives npos, ending the loop.
        start = end;
    }
    return messages;
}

TEST(ConditionMacros, RecordOrWarnWithTheirTexts) {
    // The counter may already be above zero, so only the difference is compared.
    const std::size_t failed_before = checks_failed_outside_tests();
    bool went_on = false;
    const std::string reports = test_support::captured_reports([&] {
        const int passes = 2;
        HARNESS_CAPTURE(passes)
        HARNESS_CHECK_MESSAGE(passes == 3, "after " << passes << " passes");
        // Notes attach to the reports that follow them: the first expected message has only
        // `passes`, the later ones have `row 4` as well.
        HARNESS_INFO("row ", 4)
        HARNESS_FAIL_CHECK("no reply from "
                           << "host" << ':' << 80);
        HARNESS_WARN(passes > 5);
        HARNESS_CHECK_THROWS_AS(no_throw(1), std::out_of_range);
        went_on = true;
    });
    EXPECT_TRUE(went_on);
    // Four reports but three failures, as the warning is not counted.
    EXPECT_EQ(checks_failed_outside_tests() - failed_before, 3u);
    // The line number is left out of the match, so edits above do not break it; moving the file
    // does.
    EXPECT_NE(reports.find(") warned at harness/execution/ported_macros_test.cpp:"),
              std::string::npos)
        << reports;
    const std::vector<std::string> expected{
        "assertion `passes == 3` failed: after 2 passes\n  left: 2\n right: 3\nnote: passes := 2",
        "no reply from host:80\nnote: passes := 2\nnote: row 4",
        "assertion `passes > 5` failed\n  left: 2\n right: 5\nnote: passes := 2\nnote: row 4",
        "`no_throw(1)` did not throw as expected\n expected: `std::out_of_range`\n   thrown: "
        "nothing\nnote: passes := 2\nnote: row 4"};
    EXPECT_EQ(report_messages(reports), expected) << reports;
}

TEST(ConditionMacros, AFailPanicsWithItsStreamedText) {
    EXPECT_EQ(assert_panics([] {
                  HARNESS_FAIL("no reply from "
                               << "host" << ':' << 80);
              }),
              "no reply from host:80");
}

TEST(ConditionMacros, AStaticCheckHoldsAtCompileTime) {
    HARNESS_STATIC_CHECK(sizeof(int) >= 2);
    // The comma between the template arguments is not inside parentheses of its own, so the
    // preprocessor passes two arguments and the macro has to accept both.
    HARNESS_STATIC_CHECK(std::is_same_v<int, int>);
}

struct DbError {
    int code;
};

TEST(TranslateException, GivesAThrownTypeWithoutWhatItsText) {
    translate_exception<DbError>(
        [](const DbError& error) { return "db error " + std::to_string(error.code); });
    // Two layers: `assert_nothrow` catches the `DbError` and panics with the translated text, and
    // `assert_panics` returns that panic's message.
    EXPECT_EQ(assert_panics([] { assert_nothrow([] { throw DbError{5}; }); }),
              "call threw an exception where none was expected\n   thrown: "
              "`harness::(anonymous namespace)::DbError`\n  message: \"db error 5\"");
    try {
        throw DbError{6};
    } catch (...) {
        // Has to be called within the handler, while the exception is still the current one. The
        // translator registered above applies here too, giving text for a type not derived from
        // `std::exception`.
        const CallOutcome outcome = current_exception_outcome();
        EXPECT_EQ(outcome.kind, CallOutcome::Kind::panicked_with_text);
        EXPECT_EQ(outcome.payload, "db error 6");
    }
}

}  // namespace
}  // namespace harness
