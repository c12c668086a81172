/*
 * Checks what reaches standard output and standard error when an exception cannot unwind. Each
 * scenario ends in an abort, so it runs in a child process: a test names a scenario, the child
 * starts with a filter that selects TerminateChild.Runs, and the parent examines its exit code and
 * both streams.
 */
#include "execution/terminate_handler.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/capture.hpp"
#include "core/failure_child_for_tests.hpp"
#include "core/panic_report.hpp"
#include "harness/panic.hpp"

namespace harness {
namespace {

using namespace test_support;

// Must match the suite and name of the TEST that runs the scenarios, or the child would run none
// of them.
constexpr const char* kChildFilter = "TerminateChild.Runs";

struct PanicsOnDrop {
    // Destructors are noexcept by default; without noexcept(false) the panic would be stopped at
    // the destructor itself, even with no other unwinding under way.
    ~PanicsOnDrop() noexcept(false) { panic("inner panic"); }
};

// A panic thrown out of a destructor while another panic unwinds: the process must end.
void panic_that_cannot_unwind() {
    // Constructed before the outer panic, so that unwinding destroys it; its own panic then leaves
    // a destructor during unwinding, which calls std::terminate.
    PanicsOnDrop drop;
    panic("outer panic");
}

[[noreturn]] void throw_runtime_error() {
    throw std::runtime_error("boom");
}
// The exception cannot cross the noexcept boundary, so std::terminate is called with a
// std::runtime_error instead of a panic.
void throw_through_noexcept() noexcept {
    throw_runtime_error();
}

SharedOutputBuffer capture_with(std::string_view text) {
    auto buffer = std::make_shared<OutputBuffer>();
    append_to_capture(*buffer, text);
    set_current_capture(buffer);
    return buffer;
}

const FailureScenarios kScenarios = {
    {"captured",
     [] {
         install_unwind_failure_handler();
         auto buffer = capture_with("printed by the test\n");
         panic_that_cannot_unwind();
     }},
    {"poisoned_capture",
     [] {
         install_unwind_failure_handler();
         auto buffer = capture_with("printed by the test\n");
         // Unwinding through the guard's scope poisons the buffer. The exception is caught here,
         // so the panics that follow start with no other in flight.
         try {
             auto guard = buffer->lock();
             throw 1;
         } catch (int) {
         }
         panic_that_cannot_unwind();
     }},
    {"not_captured",
     [] {
         install_unwind_failure_handler();
         panic_that_cannot_unwind();
     }},
    {"foreign_exception",
     [] {
         install_unwind_failure_handler();
         auto buffer = capture_with("printed by the test\n");
         throw_through_noexcept();
     }},
};

TEST(TerminateChild, Runs) {
    run_selected_failure_scenario(kScenarios);
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Advances by one byte, so overlapping matches count too: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Matches only text that went through with_thread_ids_normalised, which puts the <id> in place.
const std::string kInnerReportStart = "\nthread 'main' (<id>) panicked at ";

TEST(UnwindFailureTest, CapturedOutputGoesToStandardOutputAndTheReportToStandardError) {
    const ChildRun run =
        run_failure_scenario(kChildFilter, "captured", {{"HARNESS_BACKTRACE", "0"}});
    EXPECT_EQ(run.exit_code, -1) << "the process must end by abort";
    const std::string out = with_thread_ids_normalised(run.out);
    const std::string err = with_thread_ids_normalised(run.err);
    // The outer report directly follows the test's own print, which shows that both went through
    // the capture in order.
    const std::size_t captured = out.find(
        "printed by the test\n\nthread 'main' (<id>) panicked at "
        "harness/execution/terminate_handler_test.cpp:");
    ASSERT_NE(captured, std::string::npos) << out;
    // Nothing follows the outer report's note, so the inner report was cut out of the captured
    // text.
    EXPECT_TRUE(out.ends_with(":\nouter panic\n" + std::string(kBacktraceNote))) << out;
    EXPECT_EQ(out.find("inner panic"), std::string::npos) << "the report is written once: " << out;
    EXPECT_TRUE(
        err.starts_with(kInnerReportStart + "harness/execution/terminate_handler_test.cpp:"))
        << err;
    // The inner report carries a trace although HARNESS_BACKTRACE is 0, while the outer one above
    // has just the note.
    EXPECT_NE(err.find(":\ninner panic\nstack backtrace:\n"), std::string::npos) << err;
    EXPECT_EQ(count_of(err, "panicked at"), 1U) << err;
}

TEST(UnwindFailureTest, APoisonedCaptureIsNotWrittenButTheReportIs) {
    const ChildRun run =
        run_failure_scenario(kChildFilter, "poisoned_capture", {{"HARNESS_BACKTRACE", "0"}});
    EXPECT_EQ(run.exit_code, -1);
    EXPECT_EQ(run.out.find("printed by the test"), std::string::npos) << run.out;
    const std::string err = with_thread_ids_normalised(run.err);
    EXPECT_TRUE(err.starts_with(kInnerReportStart)) << err;
    EXPECT_NE(err.find(":\ninner panic\nstack backtrace:\n"), std::string::npos) << err;
}

TEST(UnwindFailureTest, WithoutCaptureEachReportReachesStandardErrorOnce) {
    const ChildRun run =
        run_failure_scenario(kChildFilter, "not_captured", {{"HARNESS_BACKTRACE", "0"}});
    EXPECT_EQ(run.exit_code, -1);
    // Both reports go straight to standard error as the panics happen; a handler that wrote the
    // last one again would make the inner count 2.
    EXPECT_EQ(count_of(run.err, ":\nouter panic\n"), 1U) << run.err;
    EXPECT_EQ(count_of(run.err, ":\ninner panic\n"), 1U) << run.err;
}

TEST(UnwindFailureTest, AForeignExceptionKeepsTheCapturedOutputAndItsOwnAccount) {
    const ChildRun run = run_failure_scenario(kChildFilter, "foreign_exception");
    EXPECT_EQ(run.exit_code, -1);
    EXPECT_NE(run.out.find("printed by the test\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("std::runtime_error"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("boom"), std::string::npos) << run.err;
    // No panic took place, so the type and text found above come from the previous handler, not
    // from a panic report.
    EXPECT_EQ(run.err.find("panicked at"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace harness
