/*
 * Checks how an approximate value compares, prints and refuses impossible settings. A table pairs
 * such values with numbers inside and outside their tolerance, and a loop compares them in both
 * operand orders. The other tests turn panics into strings with assert_panics and compare the
 * exact texts.
 */
#include "harness/approx.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "harness/assert.hpp"
#include "harness/assert_panics.hpp"

namespace harness {
namespace {

TEST(Approx, MatchesWithinItsToleranceInBothDirections) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Approx expected;
        double other;
        bool matches;
    };
    // The default epsilon is about 1.19e-5, so 1.0 allows a difference of 1e-5 but not 2e-5, and
    // 1e6 allows about 11.9. With epsilon 0.01 and scale 100, the value 0 allows 0.01 * (100 + 0)
    // = 1.
    const Case cases[] = {
        {"the default epsilon", approx(1.0), 1.0 + 1e-5, true},
        {"past the default epsilon", approx(1.0), 1.0 + 2e-5, false},
        {"the default epsilon grows with the value", approx(1e6), 1e6 + 10, true},
        {"no margin by default", approx(0.0), 1e-300, false},
        {"a margin", approx(0.0).margin(1e-9), 1e-9, true},
        {"past the margin", approx(0.0).margin(1e-9), 2e-9, false},
        {"an epsilon", approx(100.0).epsilon(0.01), 101.0, true},
        {"past the epsilon", approx(100.0).epsilon(0.01), 101.5, false},
        {"a scale adds to the magnitude", approx(0.0).epsilon(0.01).scale(100.0), 1.0, true},
        {"an infinity is itself", approx(inf), inf, true},
        {"an infinity is no fraction of itself", approx(inf).epsilon(1), 1e300, false},
        {"a NaN is nothing", approx(std::nan("")), std::nan(""), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.other == c.expected, c.matches) << c.what;
        EXPECT_EQ(c.expected == c.other, c.matches) << c.what;
        EXPECT_EQ(c.other != c.expected, !c.matches) << c.what;
    }
    EXPECT_TRUE(1.5f == approx(1.5));
    EXPECT_TRUE(approx(3) == 3);
    EXPECT_EQ(Approx::kDefaultEpsilon, 100 * double(std::numeric_limits<float>::epsilon()));
}

TEST(Approx, ShowsAsApproxOfItsValue) {
    // The epsilon set here does not appear in the text.
    EXPECT_EQ(value_text(approx(1.5).epsilon(0.1)), "approx(1.5)");
    // The gap to 1.5 is 0.125, far past the default tolerance of about 1.8e-5, and both numbers
    // are exact in binary, so they print short.
    const double mean = 1.625;
    EXPECT_EQ(assert_panics([&] { HARNESS_ASSERT(mean == approx(1.5)); }),
              "assertion `mean == approx(1.5)` failed\n  left: 1.625\n right: approx(1.5)");
}

TEST(Approx, RefusesAToleranceThatCannotBe) {
    EXPECT_EQ(assert_panics([] { static_cast<void>(approx(1.0).epsilon(2.0)); }),
              "approx: the epsilon must be between 0 and 1, not 2.0");
    EXPECT_EQ(assert_panics([] { static_cast<void>(approx(1.0).epsilon(-0.5)); }),
              "approx: the epsilon must be between 0 and 1, not -0.5");
    EXPECT_EQ(assert_panics([] { static_cast<void>(approx(1.0).margin(-1e-3)); }),
              "approx: the margin must not be negative, not -0.001");
}

}  // namespace
}  // namespace harness
