/*
 * Rethrows the exception in flight so that handler order sorts it into a CallOutcome.
 */
#include "execution/caught_outcome.hpp"

#include <exception>
#include <optional>
#include <string>

#include "core/exception_translators.hpp"
#include "core/panic_report.hpp"
#include "harness/panic.hpp"

namespace harness {

CallOutcome current_exception_outcome() {
    try {
        throw;
    } catch (const PanicUnwind& unwind) {
        return CallOutcome::panicked_with_text(unwind.message());
    } catch (const std::exception& error) {
        return CallOutcome::threw_exception(current_exception_type_name(), error.what());
    } catch (...) {
        // A type outside std::exception counts as a thrown exception if a translator gives it a
        // text; otherwise only its type name is kept.
        if (std::optional<std::string> translated = detail::translated_current_exception())
            return CallOutcome::threw_exception(current_exception_type_name(), *translated);
        return CallOutcome::panicked_with_other(current_exception_type_name());
    }
}

}  // namespace harness
