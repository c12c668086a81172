#pragma once
// Names that no other run of the check uses: the agent's name and the body of the race token.
//
//   std::string agent = race_check::unique_name("stream_hook_race");
//   // "stream_hook_race_4242_1766200000123456789"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.hpp"

namespace race_check {

// `prefix`, "_", the process id, "_", the wall clock's nanoseconds since 1970, both in decimal.
std::string unique_name(std::string_view prefix);

// The same text for given values of the two inputs.
std::string unique_name_from(std::string_view prefix, std::uint32_t process_id,
                             harness::platform::WallNanos wall_nanos);

}  // namespace race_check
