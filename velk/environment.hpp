#pragma once

// Reading the process environment: the variables that choose the state home, the session and the
// fault mode.

#include <string>
#include <string_view>

namespace velk {

// The value of the variable `name`, or an empty text when it is not set.
std::string env_value(std::string_view name);

}  // namespace velk
