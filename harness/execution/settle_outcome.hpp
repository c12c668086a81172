#pragma once
// Judging one test: how its function call ended, weighed against what its descriptor expects.
//
//   CallOutcome call = CallOutcome::panicked_with_text("boom");
//   TestOutcome outcome = settle_outcome(desc, call, exec_time, options.time_options);
//   outcome = outcome_after_join(std::move(outcome), handle.join());
//
// Pure functions: no clock, no thread, so every rule can be checked with chosen inputs.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/outcome.hpp"
#include "harness/descriptor.hpp"
#include "options/time_options.hpp"

namespace harness {

// How a call of a test function ended.
struct CallOutcome {
    enum class Kind { returned, panicked_with_text, panicked_with_other, skipped };
    Kind kind = Kind::returned;
    // panicked_with_text: the panic's message, a std::exception's what() or the returned
    // failure text; skipped: the reason
    std::string payload;
    // The demangled type of a thrown object that is not a panic (a std::exception's too);
    // empty for a panic, a returned failure text or a skip
    std::string type_name;

    static CallOutcome returned() { return {}; }
    static CallOutcome panicked_with_text(std::string payload) {
        return {Kind::panicked_with_text, std::move(payload), {}};
    }
    static CallOutcome panicked_with_other(std::string type_name) {
        return {Kind::panicked_with_other, {}, std::move(type_name)};
    }
    static CallOutcome threw_exception(std::string type_name, std::string what) {
        return {Kind::panicked_with_text, std::move(what), std::move(type_name)};
    }
    static CallOutcome skipped(std::string reason) {
        return {Kind::skipped, std::move(reason), {}};
    }
    bool panicked() const {
        return kind == Kind::panicked_with_text || kind == Kind::panicked_with_other;
    }
};

inline constexpr std::string_view kPanickedAfterSuccess = "panicked after reporting success";

// How the outcome of a call falls short of a wanted panic: `not_panicked` when it returned,
// else the texts of a non-text payload or of a message without the expected text; absent when
// the call panicked as wanted.
std::optional<std::string> unmet_panic_expectation(const ShouldPanic& should_panic,
                                                   const CallOutcome& call,
                                                   std::string_view not_panicked);

// Ignored for a skipped call, whatever the descriptor expects. Otherwise the should-panic
// rules, then, for an ok outcome only, the time limit: time limit exceeded
// when `time_options` enforce limits and `exec_time` is at least the kind's critical time.
TestOutcome settle_outcome(const TestDescriptor& desc, const CallOutcome& call,
                           std::optional<std::chrono::nanoseconds> exec_time,
                           const std::optional<TimeOptions>& time_options);

// A test that recorded failed checks fails, unless it failed already: whether it passed, was
// skipped or panicked as it should have.
TestOutcome outcome_after_checks(TestOutcome outcome, std::size_t failed_checks);

inline constexpr std::string_view kFailedAsItMay = "failed, as it may";
inline constexpr std::string_view kDidNotFail = "test did not fail as expected";

// The final verdict for a test declared to fail: a failure of a test that may fail becomes a
// skip whose reason is kFailedAsItMay; a test that should fail passes when it failed and fails
// with kDidNotFail when it passed. Any other outcome stays.
TestOutcome outcome_after_expected_failure(const TestDescriptor& desc, TestOutcome outcome);

// An ok outcome whose thread then ended by a panic becomes a failure; any other stays.
TestOutcome outcome_after_join(TestOutcome outcome, bool thread_panicked);

}  // namespace harness
