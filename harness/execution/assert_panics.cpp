/*
 * Runs a call that ought to panic, turns its ending into an outcome, and either panics at the
 * given location or returns a text of what was thrown.
 */
#include "harness/assert_panics.hpp"

#include <string>
#include <utility>

#include "core/panic_report.hpp"
#include "execution/caught_outcome.hpp"
#include "execution/skip_unwind.hpp"
#include "harness/panic.hpp"

namespace harness::detail {
namespace {

CallOutcome quiet_call(void (*call)(void*), void* body) {
    // Destroyed when quiet_call returns, hence before checked_panic raises a panic of its own.
    QuietPanicReports quiet;
    try {
        call(body);
    } catch (const SkipUnwind&) {
        throw;  // a skip ends the test, not the call
    } catch (...) {
        return current_exception_outcome();
    }
    return CallOutcome::returned();
}

}  // namespace

std::string checked_panic(void (*call)(void*), void* body, std::optional<std::string_view> expected,
                          SourceLocation location) {
    CallOutcome outcome = quiet_call(call, body);
    const ShouldPanic wanted = expected ? should_panic(*expected) : should_panic();
    if (auto unmet = unmet_panic_expectation(wanted, outcome, "call did not panic as expected"))
        panic(std::move(*unmet), location);
    // A thrown value of another type has no panic message to return, so its type's name stands in.
    if (outcome.kind == CallOutcome::Kind::panicked_with_other)
        return "thrown value of type `" + outcome.type_name + "`";
    return std::move(outcome.payload);
}

}  // namespace harness::detail
