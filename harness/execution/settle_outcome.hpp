#pragma once
// Judging one test: how its function call ended, weighed against what its descriptor expects.
//
//   CallOutcome call = CallOutcome::panicked_with_text("boom");
//   TestOutcome outcome = settle_outcome(desc, call, exec_time, options.time_options);
//   outcome = outcome_after_join(std::move(outcome), handle.join());
//
// Pure functions: no clock, no thread, so every rule can be checked with chosen inputs.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/outcome.hpp"
#include "harness/descriptor.hpp"
#include "options/time_options.hpp"

namespace harness {

// How a call of a test function ended.
struct CallOutcome {
    enum class Kind { returned, panicked_with_text, panicked_with_other };
    Kind kind = Kind::returned;
    std::string payload;    // panicked_with_text: the panic's message or the returned failure text
    std::string type_name;  // panicked_with_other: the demangled type of what was thrown

    static CallOutcome returned() { return {}; }
    static CallOutcome panicked_with_text(std::string payload) {
        return {Kind::panicked_with_text, std::move(payload), {}};
    }
    static CallOutcome panicked_with_other(std::string type_name) {
        return {Kind::panicked_with_other, {}, std::move(type_name)};
    }
    bool panicked() const { return kind != Kind::returned; }
};

inline constexpr std::string_view kPanickedAfterSuccess = "panicked after reporting success";

// The should-panic rules, then, for an ok outcome only, the time limit: time limit exceeded
// when `time_options` enforce limits and `exec_time` is at least the kind's critical time.
TestOutcome settle_outcome(const TestDescriptor& desc, const CallOutcome& call,
                           std::optional<std::chrono::nanoseconds> exec_time,
                           const std::optional<TimeOptions>& time_options);

// An ok outcome whose thread then ended by a panic becomes a failure; any other stays.
TestOutcome outcome_after_join(TestOutcome outcome, bool thread_panicked);

}  // namespace harness
