#pragma once
// A floating-point value that compares equal to the numbers near it.
//
//   HARNESS_CHECK(mean == harness::approx(2.5));                  // within 100 float epsilons
//   HARNESS_CHECK(ratio == harness::approx(0.25).epsilon(1e-4));  // a relative tolerance
//   HARNESS_CHECK(offset == harness::approx(0.0).margin(1e-9));   // an absolute one
//   harness::check_eq(total, harness::approx(1e6).epsilon(1e-3).scale(10.0));
//
// `x == approx(v)` (and `approx(v) == x`, and `!=`) holds when |x - v| <= margin, or when
// |x - v| <= epsilon * (scale + |v|), |v| counting as 0 when v is infinite. The defaults:
// epsilon 100 * std::numeric_limits<float>::epsilon(), margin 0, scale 0. A failure shows it as
// approx(2.5). An epsilon outside [0, 1] or a negative margin panics where it is set.

#include <concepts>
#include <string>
#include <type_traits>

#include "harness/value_text.hpp"

namespace harness {

class Approx {
  public:
    // 100 * std::numeric_limits<float>::epsilon(), as suites in the section style expect.
    static constexpr double kDefaultEpsilon = 100 * 1.1920928955078125e-07;

    explicit Approx(double value) : value_(value) {}

    Approx epsilon(double fraction) const;
    Approx margin(double absolute) const;
    Approx scale(double added) const;

    // Whether `other` is near the value, as the header's comment says.
    bool matches(double other) const;
    double value() const { return value_; }

    template <class T>
    requires std::is_arithmetic_v<T>
    friend bool operator==(const Approx& approx, const T& other) {
        return approx.matches(static_cast<double>(other));
    }

  private:
    double value_;
    double epsilon_ = kDefaultEpsilon;
    double margin_ = 0;
    double scale_ = 0;
};

template <class T>
requires std::is_arithmetic_v<T> Approx approx(T value) {
    return Approx(static_cast<double>(value));
}

inline std::string debug_form(const Approx& approx) {
    return "approx(" + value_text(approx.value()) + ")";
}

}  // namespace harness
