// Panicking: the report first, then the unwind to the runner; and the message forms of
// failed assertions and of failed steps without a text of their own.

#include <string>

#include "core/failure_texts.hpp"
#include "core/notes.hpp"
#include "core/panic_report.hpp"
#include "harness/panic.hpp"

namespace harness {

const std::string_view kGenericErrorText =
    "a value was required, but the operation failed with an error";
const std::string_view kGenericAbsenceText = "a value was required, but none was present";

void panic(std::string message, SourceLocation location) {
    message = with_notes(std::move(message));
    write_panic_report(message, PanicLocation::from(location));
    throw PanicUnwind(std::move(message));
}

namespace detail {

std::string assertion_text(std::string_view op, const std::string& left, const std::string& right,
                           std::optional<std::string_view> message) {
    std::string text = "assertion `left " + std::string(op) + " right` failed";
    if (message) text += ": " + std::string(*message);
    return text + relation_tail(left, right);
}

void assertion_failed(std::string_view op, const std::string& left, const std::string& right,
                      std::optional<std::string_view> message, SourceLocation location) {
    panic(assertion_text(op, left, right, message), location);
}

}  // namespace detail
}  // namespace harness
