// How near two numbers must be for harness::assert_near and its kin (harness/check.hpp).

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "harness/check.hpp"

namespace harness::detail {

bool doubles_near(double left, double right, double tolerance, bool relative) {
    double allowed = tolerance;
    if (relative) {
        allowed = tolerance * std::fmax(std::fabs(left), std::fabs(right));
        if (std::isinf(allowed)) allowed = 0;  // nothing is a fraction of an infinity away
    }
    return left == right || std::fabs(left - right) <= allowed;
}

namespace {

// The place of a value among the representable values of its type, in order: a step of one is
// the next value. Zero and minus zero share a place.
template <class Signed, class Floating>
Signed place_of(Floating value) {
    const auto bits = std::bit_cast<Signed>(value);
    return bits < 0 ? std::numeric_limits<Signed>::min() - bits : bits;
}

template <class Signed, class Floating>
bool within_ulps(Floating left, Floating right, std::uint64_t count) {
    if (std::isnan(left) || std::isnan(right)) return false;
    const Signed l = place_of<Signed>(left);
    const Signed r = place_of<Signed>(right);
    using Unsigned = std::make_unsigned_t<Signed>;
    const Unsigned steps =
        l > r ? Unsigned(Unsigned(l) - Unsigned(r)) : Unsigned(Unsigned(r) - Unsigned(l));
    return steps <= count;
}

}  // namespace

bool doubles_within_ulps(double left, double right, std::uint64_t count) {
    return within_ulps<std::int64_t>(left, right, count);
}

bool floats_within_ulps(float left, float right, std::uint64_t count) {
    return within_ulps<std::int32_t>(left, right, count);
}

}  // namespace harness::detail
