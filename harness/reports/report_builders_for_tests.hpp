#pragma once
// Small builders shared by the report styles' tests: a test entry, an outcome, a completed
// test, and bytes made readable in test names. Used only by *_test.cpp files.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/outcome.hpp"
#include "execution/fatal_report.hpp"

namespace harness::test_support {

inline TestEntry entry_named(std::string_view name, TestKind kind = TestKind::unit) {
    TestEntry entry;
    entry.desc.name = name;
    entry.desc.test_kind = kind;
    return entry;
}

inline TestOutcome outcome_of(TestOutcome::Kind kind, std::string message = {}) {
    TestOutcome outcome;
    outcome.kind = kind;
    outcome.message = std::move(message);
    return outcome;
}

// The outcome of a test that a fatal end ended, as the fatal report's epilogue makes it.
inline TestOutcome ended_by_fatal_reason() {
    TestOutcome outcome =
        outcome_of(TestOutcome::Kind::failed_with_message, std::string(kFatalReasonStandIn));
    outcome.ended_by_fatal_reason = true;
    return outcome;
}

// A completed test as the runner hands it to the report.
inline CompletedTest completed_test(TestEntry entry, TestOutcome outcome,
                                    std::optional<std::chrono::nanoseconds> exec_time,
                                    std::string_view output) {
    return {.entry = std::move(entry),
            .outcome = std::move(outcome),
            .exec_time = exec_time,
            .output = std::string(output)};
}

// The bytes with everything outside printable ASCII as \xNN, for readable test names.
inline std::string visible(std::string_view bytes) {
    static constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string text;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text += c;
        } else {
            text += "\\x";
            text += kHexDigits[byte >> 4];
            text += kHexDigits[byte & 0x0F];
        }
    }
    return text;
}

}  // namespace harness::test_support
