#pragma once
// The plain decimal form of a 64-bit float shared by the JSON and JUnit reports: the fewest
// digits that read back as the same value, never an exponent, and a whole number without a
// decimal point.
//
//   json_float(1.0)    == "1"
//   json_float(1e-7)   == "0.0000001"
//   json_float(1e21)   == "1000000000000000000000"
//   duration_seconds(std::chrono::milliseconds(1500)) == 1.5

#include <chrono>
#include <string>

namespace harness {

std::string json_float(double value);

// Whole seconds plus the remaining nanoseconds divided by 1e9, so that long durations keep
// their nanoseconds as well as a double can.
double duration_seconds(std::chrono::nanoseconds duration);

}  // namespace harness
