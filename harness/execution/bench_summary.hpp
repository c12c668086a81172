#pragma once
// The figures of a measured benchmark, from its samples.

#include <cstdint>
#include <span>

#include "core/outcome.hpp"

namespace harness {

// Median (the mean of the two middle samples for an even count), spread (largest minus
// smallest) and bytes * 1000 / max(median, 1) MB/s, all 0 when there are no samples.
BenchSamples summarize_bench(std::span<const double> ns_per_iter, std::uint64_t bytes);

}  // namespace harness
