/*
 * Checks what a panic leaves behind: the message carried by PanicUnwind and the report written
 * before the throw. Message tests run a failing callable from a table and compare the text of the
 * caught exception. Report tests install a capture on the panicking thread and compare exact
 * bytes, after spending the note that goes with the first report of the process. What depends on a
 * fresh process or on HARNESS_BACKTRACE runs in a child: a test names a scenario from kScenarios,
 * PanicChild.Runs executes it there, and the parent searches the child's standard error.
 */
#include "harness/panic.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>
#include "harness/source_location.hpp"

#include "core/capture.hpp"
#include "core/failure_child_for_tests.hpp"
#include "core/panic_report.hpp"
#include "harness/error.hpp"
#include "harness/result.hpp"
#include "platform/case_names_for_tests.hpp"
#include "platform/environment.hpp"
#include "platform/poison_lock.hpp"
#include "platform/thread.hpp"

namespace harness {
namespace {

using namespace test_support;

// Must stay equal to the suite and test name of PanicChild.Runs below, since the parent tests pass
// it on to start a scenario.
constexpr const char* kChildFilter = "PanicChild.Runs";

// Captures the calling thread's output for one scope, so that reports stay out of the console.
class CapturedScope {
  public:
    // The old capture is saved in the initialiser list, before the body installs the new one; the
    // other way round, the destructor would put back this scope's own buffer.
    CapturedScope() : previous_(current_capture()) { set_current_capture(buffer_); }
    // Restores the earlier capture instead of switching capturing off, so scopes nest:
    // panic_message_of can run inside another scope without ending it. This also happens when an
    // exception leaves the scope.
    ~CapturedScope() { set_current_capture(previous_); }
    CapturedScope(const CapturedScope&) = delete;
    CapturedScope& operator=(const CapturedScope&) = delete;

    // Returns the text so far and empties the buffer, so a second call yields just what was
    // written in between. When the lock reports an error, the text is still returned but the
    // buffer is left as it was.
    std::string take() {
        std::string text = copy_capture(*buffer_);
        auto guard = buffer_->lock();
        if (guard.ok()) (*guard)->clear();
        return text;
    }

  private:
    SharedOutputBuffer buffer_ = std::make_shared<OutputBuffer>();
    SharedOutputBuffer previous_;
};

// The message `body` panicked with; fails the test when it did not panic.
std::string panic_message_of(const std::function<void()>& body) {
    // Stands outside the try block so that it outlives the panic. The captured report is dropped
    // with it; the result comes from the exception.
    CapturedScope capture;
    try {
        body();
    } catch (const PanicUnwind& unwind) {
        return unwind.message();
    }
    // Reached when `body` returns normally. ADD_FAILURE does not leave the function, so the caller
    // goes on with an empty string. An exception other than PanicUnwind passes through to the
    // caller.
    ADD_FAILURE() << "no panic";
    return {};
}

// Exact report bytes need backtraces off and the first-panic note already claimed.
void claim_first_panic_note() {
    // An absent variable is read as "0", so unset and "0" both count as backtraces off.
    if (platform::env_var("HARNESS_BACKTRACE").value_or("0") != "0")
        GTEST_SKIP() << "backtraces are on in this environment";
    // If no report has been written yet, the note lands in the capture that panic_message_of
    // discards. On later calls this is one more silent report, so the calling tests do not depend
    // on their order.
    panic_message_of([] { panic("claims the first-panic note"); });
}

// Spells out the expected bytes by hand instead of calling panic_report_text, which would compare
// the code with itself. Thread "main", id 7 and message "boom" at a.cpp:3:5 give "\nthread 'main'
// (7) panicked at a.cpp:3:5:\nboom\n". No note or trace is included.
std::string report(std::string_view thread, std::uint64_t id, std::string_view message,
                   const SourceLocation& at) {
    return "\nthread '" + std::string(thread) + "' (" + std::to_string(id) + ") panicked at " +
           at.file_name() + ":" + std::to_string(at.line()) + ":" + std::to_string(at.column()) +
           ":\n" + std::string(message) + "\n";
}

struct Unprintable {
    // With no members to compare, two objects are always equal, so assert_ne on them is certain to
    // fail.
    bool operator==(const Unprintable&) const = default;
};

// One row of the table: a callable that must panic and the complete message expected from it.
struct AssertionCase {
    const char* what;
    std::function<void()> failing;
    std::string message;
    // Found by GoogleTest through argument-dependent lookup; it shows the row by its label in
    // failure output.
    friend void PrintTo(const AssertionCase& c, std::ostream* os) { *os << c.what; }
};

class AssertionMessageTest : public testing::TestWithParam<AssertionCase> {};

TEST_P(AssertionMessageTest, HasTheComparingAssertionForm) {
    EXPECT_EQ(panic_message_of(GetParam().failing), GetParam().message) << GetParam().what;
}

// The first line holds the comparison and, after ": ", the caller's message if there is one. The
// operands follow, with two spaces before "left" and one before "right" so that the colons line
// up. Inequality rows fail on equal values, hence the same text on both sides.
INSTANTIATE_TEST_SUITE_P(
    Forms, AssertionMessageTest,
    testing::Values(
        AssertionCase{"equality with a message", [] { assert_eq(2, 1, "total must be 1"); },
                      "assertion `left == right` failed: total must be 1\n  left: 2\n right: 1"},
        AssertionCase{"equality without a message", [] { assert_eq(0, 1); },
                      "assertion `left == right` failed\n  left: 0\n right: 1"},
        AssertionCase{"negative numbers", [] { assert_eq(-1, 0, "send must exit 0"); },
                      "assertion `left == right` failed: send must exit 0\n  left: -1\n right: 0"},
        AssertionCase{"inequality with a message", [] { assert_ne(3, 3, "must differ"); },
                      "assertion `left != right` failed: must differ\n  left: 3\n right: 3"},
        AssertionCase{"inequality without a message",
                      [] { assert_ne(std::string("a"), std::string("a")); },
                      "assertion `left != right` failed\n  left: \"a\"\n right: \"a\""},
        AssertionCase{"texts: quoted as values, unchanged in the message",
                      [] {
                          // Holds quotes and line breaks in both places: the operand must appear
                          // quoted with its line break as a backslash and an n, while the message
                          // keeps its real line break.
                          assert_eq(std::string("say \"hi\"\n"), std::string("bye"),
                                    "stream stdout: \"x\"\nend");
                      },
                      "assertion `left == right` failed: stream stdout: \"x\"\nend\n"
                      "  left: \"say \\\"hi\\\"\\n\"\n right: \"bye\""},
        AssertionCase{"booleans", [] { assert_eq(true, false); },
                      "assertion `left == right` failed\n  left: true\n right: false"},
        AssertionCase{"a size against a signed number",
                      [] { assert_eq(std::vector<int>(3).size(), 2); },
                      "assertion `left == right` failed\n  left: 3\n right: 2"},
        AssertionCase{"floating point", [] { assert_eq(0.1 + 0.2, 0.3); },
                      "assertion `left == right` failed\n  left: 0.30000000000000004\n right: 0.3"},
        AssertionCase{"characters", [] { assert_eq('a', 'b'); },
                      "assertion `left == right` failed\n  left: 'a'\n right: 'b'"},
        AssertionCase{"texts by content", [] { assert_ne(std::string("abc").c_str(), "abc"); },
                      "assertion `left != right` failed\n  left: \"abc\"\n right: \"abc\""},
        AssertionCase{"containers",
                      [] {
                          // Braces make these lists of elements: std::vector{1} holds the single
                          // value 1, not one zero.
                          assert_eq(std::vector{1, 2}, std::vector{1});
                      },
                      "assertion `left == right` failed\n  left: [1, 2]\n right: [1]"},
        AssertionCase{"a type without a printed form",
                      [] { assert_ne(Unprintable{}, Unprintable{}); },
                      "assertion `left != right` failed\n  left: harness::(anonymous "
                      "namespace)::Unprintable { .. }\n right: harness::(anonymous "
                      "namespace)::Unprintable { .. }"}),
    test_support::name_of_case<AssertionCase>);

// Same layout as AssertionCase, for steps that panic because a value is missing or an operation
// failed, and for a plain panic.
struct StepCase {
    const char* what;
    std::function<void()> failing;
    std::string message;
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }
};

class StepMessageTest : public testing::TestWithParam<StepCase> {};

TEST_P(StepMessageTest, HasTheFailedStepForm) {
    EXPECT_EQ(panic_message_of(GetParam().failing), GetParam().message) << GetParam().what;
}

// The printed form of the error that missing_file returns; code and message must match the ones
// given there.
const std::string kMissingFile =
    "Os { code: 2, kind: NotFound, message: \"No such file or directory\" }";

Result<int> missing_file() {
    return Error::os(2, "No such file or directory");
}

// expect starts with the caller's text and unwrap with a generic sentence. An error is appended
// after ": ", whereas an absent value has nothing to append.
INSTANTIATE_TEST_SUITE_P(
    Forms, StepMessageTest,
    testing::Values(
        StepCase{"expect of an error",
                 [] { static_cast<void>(expect(missing_file(), "failed to read info.json")); },
                 "failed to read info.json: " + kMissingFile},
        StepCase{"expect of an absent value",
                 [] { static_cast<void>(expect(std::optional<int>(), "no session id")); },
                 "no session id"},
        StepCase{"unwrap of an error", [] { static_cast<void>(unwrap(missing_file())); },
                 std::string(kGenericErrorText) + ": " + kMissingFile},
        StepCase{"unwrap of an absent value",
                 [] { static_cast<void>(unwrap(std::optional<int>())); },
                 std::string(kGenericAbsenceText)},
        StepCase{"unwrap of a poisoned lock",
                 [] {
                     platform::PoisonLock<std::string> lock;
                     try {
                         auto guard = lock.lock();
                         // Thrown while `guard` is alive, so the lock is released by unwinding,
                         // which poisons it. Without the named guard the lock would no longer be
                         // held here.
                         throw 1;
                     } catch (int) {
                     }
                     // Locking again now yields the poison error, which is what unwrap panics
                     // about.
                     static_cast<void>(unwrap(lock.lock()));
                 },
                 std::string(kGenericErrorText) + ": PoisonError { .. }"},
        StepCase{"plain panic", [] { panic("stream child stdout missing"); },
                 "stream child stdout missing"}),
    test_support::name_of_case<StepCase>);

// The step table builds its expectations from these constants and would follow a change of wording
// unnoticed; the literals here pin it.
TEST(GenericTextsTest, AreTheFixedSentences) {
    EXPECT_EQ(kGenericErrorText, "a value was required, but the operation failed with an error");
    EXPECT_EQ(kGenericAbsenceText, "a value was required, but none was present");
}

TEST(PanicReportTest, GoesIntoTheCaptureOfTheMainThread) {
    claim_first_panic_note();
    CapturedScope capture;
    // Taken once and handed to panic, so the expected report has the same line and column wherever
    // the call stands.
    const SourceLocation here = SourceLocation::current();
    try {
        panic("listener never started", here);
    } catch (const PanicUnwind&) {
    }
    EXPECT_EQ(capture.take(),
              report("main", platform::current_thread_id(), "listener never started", here));
    // Pins the path form that the compiler records; the child tests below search for this path as
    // literal text.
    EXPECT_EQ(std::string_view(here.file_name()), "harness/core/panic_test.cpp");
}

TEST(PanicReportTest, NamesTheThreadOrShowsUnnamed) {
    claim_first_panic_note();
    for (std::optional<std::string> name :
         {std::optional<std::string>("my_test"), std::optional<std::string>()}) {
        // Filled in by the thread through references and read after join, which orders the
        // accesses and keeps these locals alive long enough.
        std::string captured;
        std::uint64_t id = 0;
        const SourceLocation here = SourceLocation::current();
        auto handle = platform::spawn_thread({.name = name, .stack_size = std::nullopt}, [&] {
            // A capture belongs to one thread, so the scope has to be opened in here; one in the
            // test body would not receive this report.
            CapturedScope capture;
            id = platform::current_thread_id();
            try {
                panic("from a thread", here);
            } catch (const PanicUnwind&) {
            }
            captured = capture.take();
        });
        ASSERT_TRUE(handle.ok());
        // The thread catches its own panic, so join has no failure to hand over.
        EXPECT_FALSE(handle->join());
        EXPECT_EQ(captured, report(name.value_or("<unnamed>"), id, "from a thread", here));
    }
}

TEST(PanicReportTest, ALongReportArrivesWhole) {
    claim_first_panic_note();
    CapturedScope capture;
    // 5 + 1000 + 4 = 1009 bytes with a line break near the end; comparing the whole report reveals
    // a cut or a lost piece.
    const std::string message = "long " + std::string(1000, 'x') + "\nend";
    const SourceLocation here = SourceLocation::current();
    try {
        panic(message, here);
    } catch (const PanicUnwind&) {
    }
    EXPECT_EQ(capture.take(), report("main", platform::current_thread_id(), message, here));
}

TEST(PanicReportTest, PanicUnwindIsNoStandardException) {
    CapturedScope capture;
    bool swallowed_as_std_exception = false;
    try {
        // The inner handler stands for code under test that catches std::exception. The panic must
        // pass it by and reach the outer handler; otherwise the flag is set and the last check
        // fails.
        try {
            panic("boom");
        } catch (const std::exception&) {
            swallowed_as_std_exception = true;
        }
    } catch (const PanicUnwind& unwind) {
        EXPECT_EQ(unwind.message(), "boom");
    }
    EXPECT_FALSE(swallowed_as_std_exception);
}

TEST(ForeignExceptionTest, MessageNamesTheTypeAndWhatText) {
    EXPECT_EQ(foreign_exception_message("std::runtime_error", "boom"),
              "test threw an exception of type `std::runtime_error`: boom");
    EXPECT_EQ(foreign_exception_message("int", std::nullopt),
              "test threw an exception of type `int`");
}

TEST(ForeignExceptionTest, ReportIsLocatedAtTheTestDeclaration) {
    claim_first_panic_note();
    CapturedScope capture;
    // The location is made up and names the test's declaration, because a foreign exception does
    // not tell where it was thrown.
    report_foreign_exception("std::logic_error", "bad", {"tests/mine.cpp", 12, 1});
    EXPECT_EQ(capture.take(), "\nthread 'main' (" + std::to_string(platform::current_thread_id()) +
                                  ") panicked at tests/mine.cpp:12:1:\n"
                                  "test threw an exception of type `std::logic_error`: bad\n");
}

struct NotAStandardException {};

struct TypeNameCase {
    const char* expected;
    std::function<void()> thrower;
};

TEST(ForeignExceptionTest, CurrentExceptionTypeIsDemangled) {
    const TypeNameCase cases[] = {
        {"std::runtime_error", [] { throw std::runtime_error("x"); }},
        {"int", [] { throw 7; }},
        {"harness::(anonymous namespace)::NotAStandardException",
         [] { throw NotAStandardException{}; }},
    };
    for (const TypeNameCase& c : cases) {
        try {
            c.thrower();
        } catch (...) {
            // Has to run inside the handler, while the exception is still the current one.
            EXPECT_EQ(current_exception_type_name(), c.expected);
        }
    }
    // The handlers have ended by now, so no exception is being handled.
    EXPECT_EQ(current_exception_type_name(), "<unknown>");
}

// The child's scenarios, each in a fresh process.

[[gnu::noinline]] void panic_in_scenario_body() {
    // Kept out of line so that the function has a stack frame of its own; the backtrace tests look
    // for its name.
    panic("scenario panic");
}

// Panics from a destructor while another panic unwinds. The inner one is caught before it can
// leave the destructor, since escaping there would call std::terminate.
struct PanicsWhileUnwinding {
    ~PanicsWhileUnwinding() {
        try {
            panic("inner panic");
        } catch (const PanicUnwind&) {
        }
    }
};

// The keys are the names that the parent tests pass to run_failure_scenario; a renamed key must be
// changed there too.
const FailureScenarios kScenarios = {
    {"first_on_thread_then_main",
     [] {
         auto handle = platform::spawn_thread({.name = "first", .stack_size = std::nullopt},
                                              [] { panic("one"); });
         // Waits for the thread before the main thread panics, which makes "one" the first report
         // of the process.
         if (handle.ok()) static_cast<void>(handle->join());
         try {
             panic("two");
         } catch (const PanicUnwind&) {
         }
     }},
    {"captured_first_panic",
     [] {
         std::string captured;
         {
             CapturedScope capture;
             try {
                 panic("captured");
             } catch (const PanicUnwind&) {
             }
             captured = capture.take();
         }
         // The markers separate what came through the capture from anything written straight to
         // standard error, which would fall outside them.
         static_cast<void>(platform::write_stderr("<captured>" + captured + "</captured>"));
     }},
    {"one_panic",
     [] {
         try {
             panic_in_scenario_body();
         } catch (const PanicUnwind&) {
         }
     }},
    {"nested_panic",
     [] {
         try {
             // Built before the outer panic, so its destructor runs while that panic unwinds.
             PanicsWhileUnwinding inner;
             panic("outer panic");
         } catch (const PanicUnwind&) {
         }
     }},
};

TEST(PanicChild, Runs) {
    run_selected_failure_scenario(kScenarios);
}

TEST(FirstPanicNoteTest, FollowsOnlyTheFirstReportOfTheProcess) {
    const ChildRun run = run_failure_scenario(kChildFilter, "first_on_thread_then_main",
                                              {{"HARNESS_BACKTRACE", "0"}});
    EXPECT_EQ(run.exit_code, 0);
    // Thread ids differ from run to run; they are replaced by `<id>` so that the headers can be
    // compared as fixed text.
    const std::string err = with_thread_ids_normalised(run.err);
    const std::string one = "\nthread 'first' (<id>) panicked at harness/core/panic_test.cpp:";
    const std::string two = "\nthread 'main' (<id>) panicked at harness/core/panic_test.cpp:";
    ASSERT_TRUE(err.starts_with(one)) << err;
    // One search text spans the end of the first report, the note and the start of the second
    // header, so nothing may stand between them. Line and column are left out, as they shift with
    // edits.
    const std::size_t note = err.find(":\none\n" + std::string(kBacktraceNote) + two);
    EXPECT_NE(note, std::string::npos) << err;
    EXPECT_TRUE(err.ends_with(":\ntwo\n")) << err;
    // ":\none\n" is 6 characters long, so the first note begins at note + 6. Searching from note +
    // 7 skips its first letter and finds just a further note.
    EXPECT_EQ(err.find("note:", note + 7), std::string::npos) << err;
}

TEST(FirstPanicNoteTest, GoesIntoTheCaptureWithTheFirstReport) {
    const ChildRun run =
        run_failure_scenario(kChildFilter, "captured_first_panic", {{"HARNESS_BACKTRACE", "0"}});
    EXPECT_EQ(run.exit_code, 0);
    const std::string err = with_thread_ids_normalised(run.err);
    EXPECT_TRUE(err.starts_with(
        "<captured>\nthread 'main' (<id>) panicked at harness/core/panic_test.cpp:"))
        << err;
    // The note stands before the closing marker, so it went into the capture along with the
    // report.
    EXPECT_TRUE(err.ends_with(":\ncaptured\n" + std::string(kBacktraceNote) + "</captured>"))
        << err;
}

TEST(BacktraceReportTest, ShortTraceFollowsTheReportWithoutTheNote) {
    const ChildRun run =
        run_failure_scenario(kChildFilter, "one_panic", {{"HARNESS_BACKTRACE", "1"}});
    EXPECT_EQ(run.exit_code, 0);
    const std::string err = with_thread_ids_normalised(run.err);
    const std::size_t trace = err.find(":\nscenario panic\nstack backtrace:\n   0: ");
    EXPECT_TRUE(err.starts_with("\nthread 'main' (<id>) panicked at ")) << err;
    ASSERT_NE(trace, std::string::npos) << err;
    EXPECT_NE(err.find("panic_in_scenario_body", trace), std::string::npos) << err;
    // The short trace leaves out the frames of the panic machinery, though it keeps the function
    // that panicked.
    EXPECT_EQ(err.find("write_panic_report"), std::string::npos) << err;
    // Looks for the whole note, because the short trace ends with a hint of its own, checked next,
    // that also mentions HARNESS_BACKTRACE.
    EXPECT_EQ(err.find(kBacktraceNote), std::string::npos) << err;
    EXPECT_TRUE(err.ends_with("`HARNESS_BACKTRACE=full` to see them all.\n")) << err;
}

TEST(BacktraceReportTest, FullTraceKeepsThePanicMachinery) {
    const ChildRun run =
        run_failure_scenario(kChildFilter, "one_panic", {{"HARNESS_BACKTRACE", "full"}});
    EXPECT_EQ(run.exit_code, 0);
    const std::string& err = run.err;
    const std::size_t trace = err.find(":\nscenario panic\nstack backtrace:\n");
    ASSERT_NE(trace, std::string::npos) << err;
    const std::size_t machinery = err.find("harness::write_panic_report", trace);
    EXPECT_NE(machinery, std::string::npos) << err;
    // Searched from the machinery frame onwards: frames run from the innermost call outwards, so
    // the panicking function comes after write_panic_report.
    EXPECT_NE(err.find("panic_in_scenario_body", machinery), std::string::npos) << err;
    EXPECT_EQ(err.find("note:"), std::string::npos) << err;
}

TEST(BacktraceReportTest, APanicWhileUnwindingGetsAFullTraceWithBacktracesOff) {
    const ChildRun run =
        run_failure_scenario(kChildFilter, "nested_panic", {{"HARNESS_BACKTRACE", "0"}});
    EXPECT_EQ(run.exit_code, 0);
    const std::string err = with_thread_ids_normalised(run.err);
    // The outer panic is the first report and gets the note. The next header follows at once,
    // which shows that no trace was written for it.
    const std::size_t outer = err.find(":\nouter panic\n" + std::string(kBacktraceNote) +
                                       "\nthread 'main' (<id>) panicked at ");
    ASSERT_NE(outer, std::string::npos) << err;
    const std::size_t inner = err.find(":\ninner panic\nstack backtrace:\n", outer);
    ASSERT_NE(inner, std::string::npos) << err;
    // A machinery frame marks the trace as the full form, although the variable is "0".
    EXPECT_NE(err.find("harness::write_panic_report", inner), std::string::npos) << err;
    // Searches for more than "note:", which would match the note after the outer report.
    EXPECT_EQ(err.find("note: frames"), std::string::npos) << err;
}

}  // namespace
}  // namespace harness
