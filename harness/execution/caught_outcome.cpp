#include "execution/caught_outcome.hpp"

#include <exception>
#include <new>
#include <string>
#include <typeinfo>

#include "core/panic_report.hpp"
#include "harness/panic.hpp"

namespace harness {

CallOutcome current_exception_outcome() {
    try {
        throw;
    } catch (const PanicUnwind& unwind) {
        return CallOutcome::panicked_with_text(unwind.message());
    } catch (const std::bad_alloc& error) {
        // Memory may be gone: the name is not demangled, as demangling allocates, and some
        // standard libraries' demangler ends the process when an allocation fails.
        if (typeid(error) == typeid(std::bad_alloc))
            return CallOutcome::threw_exception("std::bad_alloc", error.what());
        return CallOutcome::threw_exception(current_exception_type_name(), error.what());
    } catch (const std::exception& error) {
        return CallOutcome::threw_exception(current_exception_type_name(), error.what());
    } catch (...) {
        return CallOutcome::panicked_with_other(current_exception_type_name());
    }
}

}  // namespace harness
