/*
 * Exercises the stack size rules and the running of one test on the calling thread. A table feeds
 * texts to the parser, and a second check rebuilds the expected thread stack size from the
 * environment. The remaining cases hand a hand-built entry straight to run_test, with no thread or
 * channel, and inspect the completed test it returns.
 */
#include "execution/test_thread.hpp"

#include <algorithm>

#include "core/capture.hpp"
#include "platform/environment.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace harness {
namespace {

struct StackCase {
    const char* text;
    std::optional<std::size_t> bytes;
};

class StackSizeTable : public testing::TestWithParam<StackCase> {};

TEST_P(StackSizeTable, AcceptsOnlyADecimalByteCount) {
    EXPECT_EQ(parse_stack_size(GetParam().text), GetParam().bytes) << GetParam().text;
}

// "0" parses to 0 because the minimum is applied later, in test_stack_size. The last text exceeds
// a 64-bit size_t and must yield nothing rather than a wrapped number.
INSTANTIATE_TEST_SUITE_P(
    MinStack, StackSizeTable,
    testing::Values(StackCase{"8388608", 8388608}, StackCase{"+65536", 65536}, StackCase{"0", 0},
                    StackCase{"", std::nullopt}, StackCase{"+", std::nullopt},
                    StackCase{"-4096", std::nullopt}, StackCase{"4k", std::nullopt},
                    StackCase{" 4096", std::nullopt}, StackCase{"0x1000", std::nullopt},
                    StackCase{"99999999999999999999999", std::nullopt}));

// Derived from the live variable, so it holds whatever the environment sets: 65536 there gives
// 262144, the minimum.
TEST(TestStackSize, ComesFromTheVariableOrIsTwoMebibytes) {
    std::optional<std::string> value = platform::env_var("HARNESS_MIN_STACK");
    std::optional<std::size_t> parsed = value ? parse_stack_size(*value) : std::nullopt;
    EXPECT_EQ(test_stack_size(), std::max(parsed.value_or(2097152), kSafeMinimumStackSize));
}

// A wrong call count comes back as a failure text, which turns the outcome away from ok.
TestResult bench_counting_iterations(Bencher& bencher) {
    int calls = 0;
    bencher.iter([&] { ++calls; });
    if (calls != 1) return "called " + std::to_string(calls) + " times";
    return std::nullopt;
}

TEST(RunTest, BenchmarkRunAsATestGetsABencherThatCallsOnce) {
    TestEntry entry{
        .desc = {.name = "bench_once", .test_fn = TestFn::bench(&bench_counting_iterations)},
        .kind = EntryKind::bench_as_test};
    CompletedTest done = run_test(4, entry, TestSettings{});
    EXPECT_EQ(done.id, 4u);
    EXPECT_EQ(done.outcome.kind, TestOutcome::Kind::ok) << done.output;
    EXPECT_FALSE(done.exec_time.has_value());
}

TEST(RunTest, RestoresTheCallersCaptureAfterwards) {
    auto mine = std::make_shared<OutputBuffer>();
    set_current_capture(mine);
    TestEntry entry{.desc = {.name = "inner", .test_fn = TestFn::plain([]() -> TestResult {
                                                  std::cout << "inner output";
                                                  return std::nullopt;
                                              })}};
    CompletedTest done = run_test(0, entry, TestSettings{});
    EXPECT_EQ(current_capture(), mine);
    // Uninstalled before the remaining checks, so the buffer does not stay current for later
    // tests.
    set_current_capture(nullptr);
    EXPECT_EQ(done.output, "inner output");
    // Empty because the inner output went only to the run's own capture.
    EXPECT_EQ(copy_capture(*mine), "");
}

}  // namespace
}  // namespace harness
