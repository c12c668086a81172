// Panicking: the report first, then the unwind to the runner; and the message forms of
// failed assertions and of failed steps without a text of their own.

#include <string>

#include "core/panic_report.hpp"
#include "harness/panic.hpp"

namespace harness {

const std::string_view kGenericErrorText =
    "a value was required, but the operation failed with an error";
const std::string_view kGenericAbsenceText = "a value was required, but none was present";

void panic(std::string message, std::source_location location) {
    write_panic_report(message, PanicLocation::from(location));
    throw PanicUnwind(std::move(message));
}

namespace detail {

void assertion_failed(std::string_view op, const std::string& left, const std::string& right,
                      std::optional<std::string_view> message, std::source_location location) {
    std::string text = "assertion `left " + std::string(op) + " right` failed";
    if (message) text += ": " + std::string(*message);
    text += "\n  left: " + left + "\n right: " + right;
    panic(std::move(text), location);
}

}  // namespace detail
}  // namespace harness
