// The comparison of harness::Approx and the checks of its settings.

#include "harness/approx.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "harness/panic.hpp"

namespace harness {
namespace {

static_assert(Approx::kDefaultEpsilon == 100 * double(std::numeric_limits<float>::epsilon()));

// Adding the margin to either side, rather than subtracting the values, lets two equal infinities
// match, since inf - inf is NaN. A NaN makes both comparisons false.
bool within(double left, double right, double margin) {
    return left + margin >= right && right + margin >= left;
}

}  // namespace

Approx Approx::epsilon(double fraction) const {
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(fraction >= 0 && fraction <= 1))
        panic("approx: the epsilon must be between 0 and 1, not " + value_text(fraction));
    Approx changed = *this;
    changed.epsilon_ = fraction;
    return changed;
}

Approx Approx::margin(double absolute) const {
    if (!(absolute >= 0))
        panic("approx: the margin must not be negative, not " + value_text(absolute));
    Approx changed = *this;
    changed.margin_ = absolute;
    return changed;
}

Approx Approx::scale(double added) const {
    Approx changed = *this;
    changed.scale_ = added;
    return changed;
}

bool Approx::matches(double other) const {
    // An infinite value counts as 0 here: an infinite tolerance would let it match finite numbers
    // such as 1e300.
    const double magnitude = std::isinf(value_) ? 0 : std::fabs(value_);
    return within(value_, other, margin_) || within(value_, other, epsilon_ * (scale_ + magnitude));
}

}  // namespace harness
