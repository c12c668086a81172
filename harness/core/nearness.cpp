// How near two numbers must be for harness::assert_near and its kin (harness/check.hpp).

#include <cmath>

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

}  // namespace harness::detail
