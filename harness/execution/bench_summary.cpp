/*
 * Reduces the timing samples of a benchmark to a median, a spread and a throughput.
 */
#include "execution/bench_summary.hpp"

#include <algorithm>
#include <vector>

namespace harness {

BenchSamples summarize_bench(std::span<const double> ns_per_iter, std::uint64_t bytes) {
    BenchSamples summary;
    summary.ns_per_iter.assign(ns_per_iter.begin(), ns_per_iter.end());
    if (summary.ns_per_iter.empty()) return summary;
    // Sorting works on a copy because the summary keeps the samples in measuring order.
    std::vector<double> sorted = summary.ns_per_iter;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    summary.median =
        sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    summary.deviation = sorted.back() - sorted.front();
    // The floor of 1 ns avoids dividing by zero: with a median of 0.5, 7 bytes give 7000 MB/s.
    const double median_ns = std::max(summary.median, 1.0);
    summary.mb_per_second =
        static_cast<std::uint64_t>(static_cast<double>(bytes) * 1000.0 / median_ns);
    return summary;
}

}  // namespace harness
