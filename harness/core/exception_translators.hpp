#pragma once
// The texts that harness::translate_exception gives exceptions of types that have no what().

#include <optional>
#include <string>

namespace harness::detail {

// The text of the exception being handled by the first translator registered for its type, or
// none. REQUIRES: called inside a catch block. Safe on any thread.
std::optional<std::string> translated_current_exception();

}  // namespace harness::detail
