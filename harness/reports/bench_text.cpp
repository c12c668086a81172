/*
 * Turns benchmark figures into report text: a number is cut into groups of three digits from 10^9
 * downwards, each group being printed from the integer part and then removed with `fmod`. The
 * sample line puts two such numbers together and pads only the median.
 */
#include "reports/bench_text.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace harness {

namespace {

constexpr std::size_t kMedianWidth = 14;

// The integer part, saturated at the ends of the range so that huge figures stay defined.
std::uint64_t whole_part(double value) {
    // As a double this constant rounds to 2^64, so each value that passes the check below fits the
    // cast.
    constexpr double kLimit = 18446744073709551615.0;
    if (!(value > 0)) return 0;
    if (value >= kLimit) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

std::string printed(const char* format, auto value) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

std::string thousands_text(double value) {
    if (!std::isfinite(value)) return printed("%.2f", value);
    std::string out;
    bool written = false;
    for (int power : {9, 6, 3, 0}) {
        const double unit = std::pow(10.0, power);
        if (power == 0) {
            out += printed(written ? "%06.2f" : "%.2f", value);
        } else if (written || value / unit >= 1) {
            const std::uint64_t group = whole_part(value) / static_cast<std::uint64_t>(unit);
            out += printed(written ? "%03llu," : "%llu,", static_cast<unsigned long long>(group));
            written = true;
        }
        value = std::fmod(value, unit);
    }
    return out;
}

std::string bench_sample_text(const BenchSamples& samples) {
    std::string median = thousands_text(samples.median);
    if (median.size() < kMedianWidth) median.insert(0, kMedianWidth - median.size(), ' ');
    std::string out = median + " ns/iter (+/- " + thousands_text(samples.deviation) + ")";
    if (samples.mb_per_second != 0) {
        out += " = " + std::to_string(samples.mb_per_second) + " MB/s";
    }
    return out;
}

}  // namespace harness
