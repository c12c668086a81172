#pragma once

// Fresh names for sessions, messages and temporary files. Randomness comes from the standard
// library's device-seeded generator, so names from concurrent processes do not collide.
//
//     std::string session = "velk-" + random_hex(16);    // 32 hexadecimal digits
//     std::string message = time_ordered_id();           // sorts in the order of creation

#include <cstddef>
#include <string>

namespace velk {

// `bytes` random bytes as lower-case hexadecimal, two digits per byte.
std::string random_hex(std::size_t bytes);

// A name that sorts, byte by byte, in the order of the wall clock at creation: twenty decimal
// digits of nanoseconds since 1970, a "-" and sixteen random hexadecimal digits.
std::string time_ordered_id();

}  // namespace velk
