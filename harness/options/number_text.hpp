#pragma once
// Reading an unsigned decimal number from an option value or an environment variable:
// an optional "+" and one or more digits, nothing else, within the target type.
//
//   auto threads = read_unsigned(value, std::numeric_limits<std::size_t>::max());
//   if (!threads) return "... (error: " + std::string(threads.error()) + ")";

#include <cstdint>
#include <string_view>

#include "harness/result.hpp"

namespace harness {

// The reason is one of "cannot parse integer from empty string", "invalid digit found in
// string" (also for "+" or "-" alone) and "number too large to fit in target type".
Result<std::uint64_t, std::string_view> read_unsigned(std::string_view text, std::uint64_t max);

}  // namespace harness
