/*
 * Words the exception in hand for a failure report and appends such text to the caller's own
 * message.
 */
#include "harness/compared_values.hpp"

#include <exception>

#include "core/panic_report.hpp"

namespace harness::detail {

std::string handled_exception_text() {
    try {
        // Needs an exception being handled: a bare `throw` without one calls std::terminate. Types
        // outside std::exception pass on to the caller.
        throw;
    } catch (const std::exception& error) {
        return "an exception of type `" + current_exception_type_name() + "`: " + error.what();
    }
}

std::optional<std::string> comparison_message(const std::optional<std::string_view>& message,
                                              const std::optional<std::string>& thrown) {
    if (!thrown) return message ? std::optional<std::string>(*message) : std::nullopt;
    return message ? std::string(*message) + "; " + *thrown : *thrown;
}

}  // namespace harness::detail
