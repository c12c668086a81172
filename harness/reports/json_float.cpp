#include "reports/json_float.hpp"

#include <array>
#include <charconv>

namespace harness {

std::string json_float(double value) {
    // The longest fixed form of a finite double is the smallest subnormal: "0." and 324
    // digits after the point.
    std::array<char, 512> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed);
    return std::string(buffer.data(), written.ptr);
}

double duration_seconds(std::chrono::nanoseconds duration) {
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(duration);
    const auto rest = duration - whole;
    return static_cast<double>(whole.count()) + static_cast<double>(rest.count()) / 1e9;
}

}  // namespace harness
