#pragma once
// The benchmark sample text that the pretty and terse reports and the run log share:
//
//   bench_sample_text({.median = 1234567.891, .deviation = 0.25})
//       == "  1,234,567.89 ns/iter (+/- 0.25)"
//
// Figures are nanoseconds per iteration, written with thousands groups and 2 decimals.

#include <string>

#include "core/outcome.hpp"

namespace harness {

// 1234567.891 gives "1,234,567.89", 0.25 gives "0.25", 1000 gives "1,000.00".
std::string thousands_text(double value);

// The median right-aligned in 14 characters, " ns/iter (+/- {deviation})", and
// " = {mb_per_second} MB/s" when that figure is not 0.
std::string bench_sample_text(const BenchSamples& samples);

}  // namespace harness
