/*
 * Checks how the backtrace variable selects a style, how a list of frames becomes text, and that a
 * real capture names its caller. The formatting tests pass hand-written frames to
 * `format_backtrace`, so their expected text does not depend on the build or the machine. The
 * capture test walks the live stack instead, and therefore looks only for a name, not for
 * positions or frame numbers.
 */
#include "core/backtrace.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace harness {
namespace {

struct StyleCase {
    // `nullopt` stands for an unset variable, which differs from one set to an empty string: the
    // first gives off, the second the short trace.
    std::optional<std::string> variable;
    BacktraceStyle style;
};

class BacktraceStyleTest : public testing::TestWithParam<StyleCase> {};

TEST_P(BacktraceStyleTest, FollowsTheVariable) {
    const auto& variable = GetParam().variable;
    // The view refers to the string held by the test parameter, which outlives the call.
    EXPECT_EQ(
        backtrace_style_from(variable ? std::optional<std::string_view>(*variable) : std::nullopt),
        GetParam().style)
        << variable.value_or("<unset>");
}

// The values are compared whole and by case, so "00" does not count as "0", nor "FULL" as "full";
// both fall through to the short trace.
INSTANTIATE_TEST_SUITE_P(Values, BacktraceStyleTest,
                         testing::Values(StyleCase{std::nullopt, BacktraceStyle::off},
                                         StyleCase{"0", BacktraceStyle::off},
                                         StyleCase{"1", BacktraceStyle::short_trace},
                                         StyleCase{"", BacktraceStyle::short_trace},
                                         StyleCase{"yes", BacktraceStyle::short_trace},
                                         StyleCase{"00", BacktraceStyle::short_trace},
                                         StyleCase{"full", BacktraceStyle::full},
                                         StyleCase{"FULL", BacktraceStyle::short_trace}));

// Innermost first, as a panic inside a test sees its stack.
const std::vector<BacktraceFrame> kPanicStack = {
    {"boost::stacktrace::basic_stacktrace<std::allocator<boost::stacktrace::frame> >::init()",
     "/usr/include/boost/stacktrace/stacktrace.hpp", 80},
    {"harness::capture_backtrace()", "harness/core/backtrace.cpp", 50},
    {"harness::write_panic_report(std::basic_string_view<char>, harness::PanicLocation const&)",
     "harness/core/panic_report.cpp", 120},
    {"harness::panic(std::string, std::source_location)", "harness/core/panic.cpp", 17},
    {"harness::detail::assertion_failed(...)", "harness/core/panic.cpp", 28},
    {"void harness::assert_eq<int, int>(int const&, int const&, std::source_location)",
     "harness/include/harness/panic.hpp", 70},
    {"int harness::unwrap<int, harness::Error>(harness::Result<int, harness::Error>, "
     "std::source_location)",
     "harness/include/harness/panic.hpp", 120},
    {"tests::race_verdict(int)", "tests/stream_hook_race/scenario.cpp", 42},
    {"tests::run_step(harness::Error const&, harness::unwrap<int> const&)", "", 0},
    {"", "", 0},
    {"harness::call_test_function(harness::TestEntry const&, harness::Bencher&)",
     "harness/execution/test_thread.cpp", 70},
    {"start_thread", "", 0},
};

TEST(FormatBacktraceTest, FullTraceNumbersEveryFrame) {
    const std::string trace = format_backtrace(kPanicStack, BacktraceStyle::full);
    EXPECT_TRUE(trace.starts_with("stack backtrace:\n   0: boost::stacktrace::")) << trace;
    // The number is padded to four columns, and the position line follows because this frame has a
    // file.
    EXPECT_NE(trace.find("\n   3: harness::panic(std::string, std::source_location)\n"
                         "             at harness/core/panic.cpp:17\n"),
              std::string::npos)
        << trace;
    // Frame 9 has neither name nor file, so it gets the placeholder and no position line; the
    // two-digit 10 takes two spaces of padding instead of three.
    EXPECT_NE(trace.find("\n   9: <unknown>\n  10: harness::call_test_function"), std::string::npos)
        << trace;
    // The full style drops no frame, so the text ends with the last one and no note follows.
    EXPECT_TRUE(trace.ends_with("\n  11: start_thread\n")) << trace;
}

TEST(FormatBacktraceTest, ShortTraceKeepsOnlyTheCodeBetweenPanicAndRunner) {
    // Frames 0 to 6 match the machinery prefixes, 5 and 6 of them behind a return type, and frame
    // 10 is the first of the runner, so 7 to 9 remain and are numbered again from 0. `run_step`
    // stays although its parameters mention `harness::unwrap<`, since the search for machinery
    // ends at the first frame that does not match.
    EXPECT_EQ(format_backtrace(kPanicStack, BacktraceStyle::short_trace),
              "stack backtrace:\n"
              "   0: tests::race_verdict(int)\n"
              "             at tests/stream_hook_race/scenario.cpp:42\n"
              "   1: tests::run_step(harness::Error const&, harness::unwrap<int> const&)\n"
              "   2: <unknown>\n"
              "note: frames of the panic machinery and the runner are left out; set "
              "`HARNESS_BACKTRACE=full` to see them all.\n");
}

TEST(FormatBacktraceTest, ShortTraceOfAThreadOutsideTheRunnerKeepsItsWholeStack) {
    const std::vector<BacktraceFrame> stack = {
        {"harness::panic(std::string, std::source_location)", "", 0},
        {"main", "tests/stream_hook_race.cpp", 9},
        {"__libc_start_main", "", 0},
    };
    // With no runner frame the search for the lower end reaches the end of the stack, so
    // everything below the panic is kept. The note still appears because one frame was dropped at
    // the top.
    EXPECT_EQ(format_backtrace(stack, BacktraceStyle::short_trace),
              "stack backtrace:\n"
              "   0: main\n"
              "             at tests/stream_hook_race.cpp:9\n"
              "   1: __libc_start_main\n"
              "note: frames of the panic machinery and the runner are left out; set "
              "`HARNESS_BACKTRACE=full` to see them all.\n");
}

TEST(FormatBacktraceTest, ShortTraceThatDropsNothingHasNoNote) {
    // Return addresses without names, as some systems give them: nothing can be told apart.
    const std::vector<BacktraceFrame> stack = {{"", "", 0}, {"", "", 0}};
    // An empty name matches no prefix, so both ends stay where they were, and the note depends on
    // one of them having moved.
    EXPECT_EQ(format_backtrace(stack, BacktraceStyle::short_trace),
              "stack backtrace:\n   0: <unknown>\n   1: <unknown>\n");
}

TEST(CaptureBacktraceTest, FindsTheCallingFunction) {
    const std::vector<BacktraceFrame> frames = capture_backtrace();
    ASSERT_FALSE(frames.empty());
    bool found = false;
    // GoogleTest builds the name of the test's class from the suite's name, so the frame of this
    // body contains it once resolved. Every frame is searched because capturing may add frames of
    // its own above.
    for (const BacktraceFrame& frame : frames)
        found = found || frame.function.find("CaptureBacktraceTest") != std::string::npos;
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace harness
