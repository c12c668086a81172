/*
 * Judges a test in stages, each taking the outcome the stage before it gave. settle_outcome comes
 * first and reads the call itself: a skip wins outright, then the should-panic rules apply, then
 * the time limit. The outcome_after_ functions adjust that result, each changing only certain
 * kinds and handing the rest back. No state is kept, so the caller's order decides: for a test
 * that may fail, one failed check counted before outcome_after_expected_failure ends as ignored,
 * counted after it as failed.
 */
#include "execution/settle_outcome.hpp"

#include <string>
#include <utility>

#include "harness/panic.hpp"

namespace harness {
namespace {

TestOutcome failed_with(std::string message) {
    return {TestOutcome::Kind::failed_with_message, std::move(message), {}};
}

std::string did_not_panic_message(const TestDescriptor& desc) {
    std::string message = "test did not panic as expected";
    if (!desc.source_path.empty()) {
        message += " at ";
        message += desc.source_path;
        message += ":" + std::to_string(desc.start_line) + ":" + std::to_string(desc.start_col);
    }
    return message;
}

TestOutcome judge_panic(const ShouldPanic& should_panic, const CallOutcome& call,
                        const TestDescriptor& desc) {
    // With no panic wanted, the failure carries no message; the call's payload is not copied into
    // the outcome.
    if (!should_panic.wanted())
        return call.panicked() ? TestOutcome{TestOutcome::Kind::failed, {}, {}} : TestOutcome{};
    if (auto unmet = unmet_panic_expectation(should_panic, call, did_not_panic_message(desc)))
        return failed_with(std::move(*unmet));
    return {};
}

}  // namespace

std::optional<std::string> unmet_panic_expectation(const ShouldPanic& should_panic,
                                                   const CallOutcome& call,
                                                   std::string_view not_panicked) {
    if (!call.panicked()) return std::string(not_panicked);
    if (should_panic.mode != ShouldPanic::Mode::yes_with_message) return std::nullopt;
    const std::string expected = quoted_form(should_panic.expected);
    // Must come before the substring search: such a call has an empty payload, in which an empty
    // expected text would be found.
    if (call.kind == CallOutcome::Kind::panicked_with_other)
        return "expected panic with string value,\n found non-string value: `" + call.type_name +
               "`\n     expected substring: " + expected;
    if (call.payload.find(should_panic.expected) != std::string::npos) return std::nullopt;
    return "panic did not contain expected string\n      panic message: " +
           quoted_form(call.payload) + "\n expected substring: " + expected;
}

TestOutcome settle_outcome(const TestDescriptor& desc, const CallOutcome& call,
                           std::optional<std::chrono::nanoseconds> exec_time,
                           const std::optional<TimeOptions>& time_options) {
    if (call.kind == CallOutcome::Kind::skipped) return {TestOutcome::Kind::ignored, {}, {}, true};
    TestOutcome outcome = judge_panic(desc.should_panic, call, desc);
    // Without a measured time no limit applies, and an outcome that already failed keeps its own
    // kind and message.
    if (outcome.kind == TestOutcome::Kind::ok && time_options && time_options->excess_is_error &&
        exec_time && time_options->is_critical(desc.test_kind, *exec_time))
        outcome.kind = TestOutcome::Kind::time_limit_exceeded;
    return outcome;
}

TestOutcome outcome_after_checks(TestOutcome outcome, std::size_t failed_checks) {
    if (failed_checks == 0 || outcome.is_failing()) return outcome;
    return {TestOutcome::Kind::failed, {}, {}};
}

TestOutcome outcome_after_expected_failure(const TestDescriptor& desc, TestOutcome outcome) {
    // Tested before should_fail, so with both flags set a failure is ignored, while a pass still
    // goes on to fail below.
    if (desc.may_fail && outcome.is_failing()) return {TestOutcome::Kind::ignored, {}, {}, true};
    if (!desc.should_fail) return outcome;
    if (outcome.is_failing()) return {};
    if (outcome.kind == TestOutcome::Kind::ok) return failed_with(std::string(kDidNotFail));
    return outcome;
}

TestOutcome outcome_after_join(TestOutcome outcome, bool thread_panicked) {
    if (thread_panicked && outcome.kind == TestOutcome::Kind::ok)
        return failed_with(std::string(kPanickedAfterSuccess));
    return outcome;
}

}  // namespace harness
