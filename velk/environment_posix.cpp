/*
 * Reads variables through std::getenv, copying the name first because a string_view may lack the
 * terminating null.
 */
#include "environment.hpp"

#include <cstdlib>

namespace velk {

std::string env_value(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace velk
