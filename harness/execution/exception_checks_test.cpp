/*
 * Exercises the throwing assertions in their fatal and non-fatal forms. The fatal ones run inside
 * panic_message_of, which turns the resulting panic into a string to compare. The non-fatal ones
 * run in a small harness test started by run_test, so that the outcome and the captured output can
 * be examined after the body has gone on. Panics and skips raised by a body belong to the harness
 * and must pass through the assertions unchanged.
 */
#include "harness/throws.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "execution/skip_unwind.hpp"
#include "execution/test_thread.hpp"
#include "harness/context.hpp"
#include "harness/panic.hpp"

namespace harness {
namespace {

// An exception that cannot be handed back by value; the static_assert below expects assert_throws
// to return void for it.
struct NotCopyable : std::runtime_error {
    NotCopyable() : std::runtime_error("not copyable") {}
    NotCopyable(const NotCopyable&) = delete;
};

// Takes a plain function pointer, so the lambdas passed in cannot capture. Exceptions other than a
// panic go on to the caller.
std::string panic_message_of(void (*body)()) {
    try {
        body();
    } catch (const PanicUnwind& unwind) {
        return unwind.message();
    }
    return "did not panic";
}

TEST(AssertThrows, GivesACopyOfTheExceptionCaughtByItsTypeOrABase) {
    const std::out_of_range exact =
        assert_throws<std::out_of_range>([] { throw std::out_of_range("no key"); });
    EXPECT_STREQ(exact.what(), "no key");
    // The body throws a std::out_of_range, which matches through its base, and the returned copy
    // has the requested type std::logic_error. The matcher is applied to the what() text.
    const std::logic_error base = assert_throws<std::logic_error>(
        [] { throw std::out_of_range("derived"); }, exactly("derived"));
    EXPECT_STREQ(base.what(), "derived");
    const int number = assert_throws<int>([] { throw 7; });
    EXPECT_EQ(number, 7);
    // The call sits inside decltype and is never run; the check concerns the return type alone.
    static_assert(
        std::is_void_v<decltype(assert_throws<NotCopyable>([] { throw NotCopyable(); }))>);
}

TEST(AssertThrows, EachFailureEndsTheCallWithItsText) {
    struct Case {
        void (*body)();
        const char* message;
    };
    // The texts grow with what is known. A `matching` line appears when a matcher was given, and a
    // `message` line when the thrown object is a std::exception, so the thrown double has none.
    // Messages are quoted with their inner quotes escaped.
    const Case cases[] = {
        {[] { assert_throws<std::out_of_range>([] {}); },
         "call did not throw as expected\n expected: `std::out_of_range`\n   thrown: nothing"},
        {[] { assert_throws<std::out_of_range>([] {}, contains("key")); },
         "call did not throw as expected\n expected: `std::out_of_range`\n matching: contains "
         "\"key\"\n   thrown: nothing"},
        {[] { assert_throws<std::out_of_range>([] { throw std::invalid_argument("say \"x\""); }); },
         "call threw an exception of another type\n expected: `std::out_of_range`\n   thrown: "
         "`std::invalid_argument`\n  message: \"say \\\"x\\\"\""},
        {[] { assert_throws<std::exception>([] { throw 1.5; }); },
         "call threw an exception of another type\n expected: `std::exception`\n   thrown: "
         "`double`"},
        {[] {
             // The type fits through the base class and the message does not, so the report names
             // the expected std::logic_error and the std::out_of_range that was really thrown.
             assert_throws<std::logic_error>([] { throw std::out_of_range("no key y"); },
                                             exactly("no key x"));
         },
         "exception message did not match\n expected: `std::logic_error`\n matching: exactly "
         "\"no key x\"\n   thrown: `std::out_of_range`\n  message: \"no key y\""},
        {[] { assert_nothrow([] { throw std::runtime_error("disk full"); }); },
         "call threw an exception where none was expected\n   thrown: `std::runtime_error`\n  "
         "message: \"disk full\""},
    };
    for (const Case& c : cases) EXPECT_EQ(panic_message_of(c.body), c.message);
}

TEST(AssertThrows, APanicOrASkipInTheBodyGoesOnUnwinding) {
    // The message must be exactly "inner": a panic treated as an ordinary wrong exception would be
    // wrapped in a text about its type.
    EXPECT_EQ(panic_message_of([] { assert_throws<std::exception>([] { panic("inner"); }); }),
              "inner");
    // The non-fatal form lets the panic out as well, rather than recording it and carrying on.
    EXPECT_EQ(panic_message_of([] { check_nothrow([] { panic("inner"); }); }), "inner");
    EXPECT_THROW(assert_throws<std::exception>([] { throw SkipUnwind("later"); }), SkipUnwind);
}

TEST(AssertThrows, TheFailureCarriesTheThreadsNotes) {
    EXPECT_EQ(panic_message_of([] {
                  // The note has to be alive when the assertion fails, as its text is added to the
                  // end of the message.
                  note n("case 2");
                  assert_nothrow([] { throw 3; });
              }),
              "call threw an exception where none was expected\n   thrown: `int`\nnote: case 2");
}

// The non-fatal forms, seen through a whole test.
TestResult checks_and_goes_on() {
    // No exception means nothing to give back, so the optional is empty.
    const std::optional<std::out_of_range> none = check_throws<std::out_of_range>([] {});
    // A failed matcher is recorded, yet the caught exception is still returned, so the caller can
    // go on inspecting it.
    const std::optional<std::out_of_range> mismatched =
        check_throws<std::out_of_range>([] { throw std::out_of_range("b"); }, exactly("a"));
    check_nothrow([] { throw std::runtime_error("c"); });
    const std::optional<std::out_of_range> found =
        check_throws<std::out_of_range>([] { throw std::out_of_range("d"); });
    // Reached only if the three failures above did not end the function. The returned text would
    // show up in the test's output, which the caller searches for it.
    if (none || !mismatched || std::string(mismatched->what()) != "b" || !found)
        return "unexpected results";
    return std::nullopt;
}

TEST(CheckThrows, RecordsEachFailureAndGivesWhatWasCaught) {
    TestEntry entry{.desc = {.name = "checks", .test_fn = TestFn::plain(&checks_and_goes_on)}};
    const CompletedTest done = run_test(0, entry, TestSettings{});
    // The function returns std::nullopt, so the failed outcome comes from the recorded checks and
    // not from its result.
    EXPECT_EQ(done.outcome.kind, TestOutcome::Kind::failed);
    const std::string& output = done.output;
    EXPECT_NE(output.find("call did not throw as expected"), std::string::npos) << output;
    EXPECT_NE(output.find("exception message did not match"), std::string::npos) << output;
    EXPECT_NE(output.find("call threw an exception where none was expected"), std::string::npos)
        << output;
    // Tells the intended failures from a wrong return value, which would also have given a failed
    // outcome.
    EXPECT_EQ(output.find("unexpected results"), std::string::npos) << output;
}

}  // namespace
}  // namespace harness
