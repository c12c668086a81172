// The failures of harness/throws.hpp: their texts, and the thrown objects that are not theirs
// to judge (a panic, a skip), which go on unwinding.

#include <exception>
#include <string>

#include "core/exception_translators.hpp"
#include "core/panic_report.hpp"
#include "execution/skip_unwind.hpp"
#include "harness/panic.hpp"
#include "harness/throws.hpp"

namespace harness::detail {
namespace {

std::string expectation(std::string_view call, std::string_view heading,
                        std::string_view expected_type,
                        const std::optional<std::string>& matching) {
    std::string text = std::string(call) + std::string(heading);
    text += "\n expected: `" + std::string(expected_type) + "`";
    if (matching) text += "\n matching: " + *matching;
    return text;
}

// The lines on the exception being handled: its type and, for a std::exception, its message.
// Rethrows a panic or a skip.
std::string thrown_lines() {
    std::string text = "\n   thrown: `" + current_exception_type_name() + "`";
    try {
        throw;
    } catch (const PanicUnwind&) {
        throw;
    } catch (const SkipUnwind&) {
        throw;
    } catch (const std::exception& error) {
        text += "\n  message: " + value_text(std::string_view(error.what()));
    } catch (...) {
        if (std::optional<std::string> translated = translated_current_exception())
            text += "\n  message: " + value_text(std::string_view(*translated));
    }
    return text;
}

}  // namespace

void thrown_nothing(OnFailure on_failure, std::string_view call, std::string_view expected_type,
                    const std::optional<std::string>& matching, SourceLocation location) {
    fail(on_failure,
         expectation(call, " did not throw as expected", expected_type, matching) +
             "\n   thrown: nothing",
         location);
}

void threw_another_type(OnFailure on_failure, std::string_view call, std::string_view expected_type,
                        const std::optional<std::string>& matching, SourceLocation location) {
    const std::string thrown = thrown_lines();
    fail(on_failure,
         expectation(call, " threw an exception of another type", expected_type, matching) + thrown,
         location);
}

void message_did_not_match(OnFailure on_failure, std::string_view call,
                           std::string_view expected_type, const std::string& matching,
                           std::string_view message, SourceLocation location) {
    // A function form names no call: "exception message did not match".
    const std::string of_call =
        call == kCallOfAFunction ? std::string() : " of " + std::string(call);
    fail(on_failure,
         expectation("exception message" + of_call, " did not match", expected_type, matching) +
             "\n   thrown: `" + current_exception_type_name() +
             "`\n  message: " + value_text(message),
         location);
}

void threw_unexpectedly(OnFailure on_failure, std::string_view call, SourceLocation location) {
    const std::string thrown = thrown_lines();
    fail(on_failure, std::string(call) + " threw an exception where none was expected" + thrown,
         location);
}

}  // namespace harness::detail
