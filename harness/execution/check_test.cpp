/*
 * Pins down how checks compare values and what their failures say. The relation tests ask holds
 * directly, so no panic is involved. The assert functions panic on failure, so tests of their
 * texts catch the panic, mostly through the near_message helpers, which return its message, or
 * "held" for a pass. The tests share no state.
 */
#include "harness/check.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "harness/assert_panics.hpp"
#include "harness/comparison_macros.hpp"

namespace harness {
namespace {

using detail::holds;
using detail::Relation;

TEST(Relations, IntegersOfMixedSignednessCompareByValue) {
    // A built-in comparison would convert -1 to 4294967295 and find it greater than 0u; holds
    // compares the mathematical values.
    EXPECT_TRUE((holds<Relation::lt>(-1, 0u)));
    EXPECT_FALSE((holds<Relation::gt>(-1, 0u)));
    EXPECT_TRUE((holds<Relation::ne>(-1, std::uint32_t{0xFFFFFFFF})));
    EXPECT_FALSE((holds<Relation::eq>(-1, std::uint64_t{0xFFFFFFFFFFFFFFFF})));
    EXPECT_TRUE((holds<Relation::le>(std::int8_t{-128}, std::uint8_t{0})));
    EXPECT_TRUE((holds<Relation::ge>(std::uint64_t{1} << 63, std::int64_t{-1})));
}

TEST(Relations, EachOperatorAtItsEdges) {
    struct Case {
        int left, right;
        bool eq, ne, lt, le, gt, ge;
    };
    // One pair below, one equal and one above; the flags run eq, ne, lt, le, gt, ge.
    for (const Case& c : {Case{1, 2, false, true, true, true, false, false},
                          Case{2, 2, true, false, false, true, false, true},
                          Case{3, 2, false, true, false, false, true, true}}) {
        EXPECT_EQ((holds<Relation::eq>(c.left, c.right)), c.eq) << c.left << " " << c.right;
        EXPECT_EQ((holds<Relation::ne>(c.left, c.right)), c.ne) << c.left << " " << c.right;
        EXPECT_EQ((holds<Relation::lt>(c.left, c.right)), c.lt) << c.left << " " << c.right;
        EXPECT_EQ((holds<Relation::le>(c.left, c.right)), c.le) << c.left << " " << c.right;
        EXPECT_EQ((holds<Relation::gt>(c.left, c.right)), c.gt) << c.left << " " << c.right;
        EXPECT_EQ((holds<Relation::ge>(c.left, c.right)), c.ge) << c.left << " " << c.right;
    }
}

TEST(Relations, TextComparesByContent) {
    EXPECT_TRUE((holds<Relation::lt>(std::string("abc"), std::string("abd"))));
    EXPECT_TRUE((holds<Relation::eq>(std::string_view("abc"), std::string("abc"))));
}

TEST(RelationalAssertions, FailureShowsTheOperatorBothValuesAndTheMessage) {
    try {
        assert_ge(3, 4, "enough room");
        FAIL() << "assert_ge did not panic";
    } catch (const PanicUnwind& unwind) {
        EXPECT_EQ(unwind.message(),
                  "assertion `left >= right` failed: enough room\n  left: 3\n right: 4");
    }
    EXPECT_NO_THROW(assert_le(4u, 4));
}

TEST(Relations, TextsOfEveryKindCompareByContent) {
    const std::string owned = "abd";
    EXPECT_TRUE((holds<Relation::lt>("abc", owned.c_str())));
    // Both sides are character pointers to separate storage, so comparing addresses would make
    // this false.
    EXPECT_TRUE((holds<Relation::eq>(owned.c_str(), "abd")));
    const char* missing = nullptr;
    // A null pointer orders before a text and differs from the empty text.
    EXPECT_TRUE((holds<Relation::lt>(missing, "a")));
    EXPECT_FALSE((holds<Relation::eq>(missing, "")));
}

std::string near_message(double left, double right, double tolerance) {
    try {
        assert_near(left, right, tolerance, "mean");
    } catch (const PanicUnwind& unwind) {
        return unwind.message();
    }
    return "held";
}

TEST(NearAssertion, HoldsWithinTheToleranceAndFailsOnNotANumber) {
    // These values are exact in binary, so the difference equals the tolerance: the bound is
    // inclusive, in either argument order.
    EXPECT_EQ(near_message(1.0, 1.25, 0.25), "held");
    EXPECT_EQ(near_message(1.25, 1.0, 0.25), "held");
    EXPECT_EQ(near_message(0.1 + 0.2, 0.4, 0.01),
              "assertion `|left - right| <= tolerance` failed: mean\n"
              "      left: 0.30000000000000004\n"
              "     right: 0.4\n"
              " tolerance: 0.01");
    // Comparisons with NaN are false, so neither a huge tolerance nor a NaN one lets the check
    // pass.
    EXPECT_NE(near_message(std::nan(""), std::nan(""), 1e300), "held");
    EXPECT_NE(near_message(1.0, 2.0, std::nan("")), "held");
}

// Takes the results of relative() and ulps(); a plain double picks the non-template overload
// above. No message is passed, so these headings end in "failed" without a colon.
template <class Tolerance>
std::string near_message(double left, double right, Tolerance tolerance) {
    try {
        assert_near(left, right, tolerance);
    } catch (const PanicUnwind& unwind) {
        return unwind.message();
    }
    return "held";
}

TEST(NearAssertion, ARelativeToleranceScalesWithTheLargerMagnitude) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double left, right, fraction;
        bool holds;
    };
    // With the fraction 1e-9, 1e12 allows a difference of about 1000, so 1000 holds and 1e4 fails.
    // Near zero the allowance shrinks too: 1e-300 allows only about 1e-309. Equal infinities hold
    // although their difference is NaN; opposite ones fail although infinity <= infinity.
    const Case cases[] = {
        {1e12, 1e12 + 1000, 1e-9, true},
        {-1e12, -1e12 - 1000, 1e-9, true},
        {1e12, 1e12 + 1e4, 1e-9, false},
        {1.0, 1.0 + 1e-10, 1e-9, true},
        {0.0, 1e-300, 1e-9, false},
        {0.0, 0.0, 0.0, true},
        {inf, inf, 1e-9, true},
        {inf, -inf, 1e-9, false},
        {std::nan(""), 1.0, 1e300, false},
        {1.0, 2.0, std::nan(""), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(near_message(c.left, c.right, relative(c.fraction)) == "held", c.holds)
            << c.left << " " << c.right << " " << c.fraction << " "
            << near_message(c.left, c.right, relative(c.fraction));
    // The allowance is 0.25 * 1.5 = 0.375, less than the difference 0.5.
    EXPECT_EQ(near_message(1.0, 1.5, relative(0.25)),
              "assertion `|left - right| <= tolerance * max(|left|, |right|)` failed\n"
              "      left: 1.0\n"
              "     right: 1.5\n"
              " tolerance: 0.25");
}

TEST(NearAssertion, AToleranceInUlpsCountsRepresentableSteps) {
    const double inf = std::numeric_limits<double>::infinity();
    const double max = std::numeric_limits<double>::max();
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Case {
        double left, right;
        std::uint64_t count;
        bool holds;
    };
    // Steps run through neighbouring doubles: the two zeros count as one place, so tiny to -tiny
    // takes 2, and infinity lies 1 past max. NaN is near nothing, whatever the count.
    const Case cases[] = {
        {1.0, std::nextafter(1.0, 2.0), 1, true},
        {1.0, std::nextafter(std::nextafter(1.0, 2.0), 2.0), 1, false},
        {1.0, std::nextafter(std::nextafter(1.0, 2.0), 2.0), 2, true},
        {0.1 + 0.2, 0.3, 1, true},
        {0.0, -0.0, 0, true},
        {tiny, -tiny, 2, true},
        {tiny, -tiny, 1, false},
        {max, inf, 1, true},
        {-inf, inf, 100, false},
        {std::nan(""), std::nan(""), 1000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(near_message(c.left, c.right, ulps(c.count)) == "held", c.holds)
            << c.left << " " << c.right << " " << c.count;
    EXPECT_EQ(near_message(1.0, 1.5, ulps(4)),
              "assertion `|left - right| <= tolerance ulps` failed\n"
              "      left: 1.0\n"
              "     right: 1.5\n"
              " tolerance: 4");
    EXPECT_TRUE(detail::near_holds(1.0f, std::nextafter(1.0f, 2.0f), ulps(1)));
    // Widened to double, the same gap of 2^-23 spans 2^29 steps of 2^-52, so the count depends on
    // the operand type.
    EXPECT_FALSE(detail::near_holds(1.0, double(std::nextafter(1.0f, 2.0f)), ulps(1)));
    // The macro form quotes the source expressions in the heading and the tolerance line, where
    // the function form prints 4.
    EXPECT_EQ(assert_panics([] { HARNESS_ASSERT_NEAR(1.0, 1.5, ulps(4)); }),
              "assertion `|1.0 - 1.5| <= ulps(4)` failed\n"
              "      left: 1.0\n"
              "     right: 1.5\n"
              " tolerance: ulps(4)");
}

TEST(NearAssertion, EqualInfinitiesAreNearWithAnAbsoluteToleranceToo) {
    const double inf = std::numeric_limits<double>::infinity();
    // inf - inf is NaN, so a test of the difference alone would fail here.
    EXPECT_EQ(near_message(inf, inf, 0.0), "held");
    EXPECT_NE(near_message(inf, -inf, 1e300), "held");
}

}  // namespace
}  // namespace harness
