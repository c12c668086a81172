/*
 * Pins the texts that failed comparisons show: values printed in the type they are compared in,
 * printing or comparing that throws, and the joining of the caller's message with the exception's
 * text.
 */
#include "harness/compared_values.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "harness/panic.hpp"

namespace harness::detail {
namespace {

struct Unprintable {
    friend std::ostream& operator<<(std::ostream&, const Unprintable&) {
        throw std::runtime_error("no text");
    }
};

TEST(ComparedValues, ValuesShowAtThePrecisionOfTheTypeTheyAreComparedIn) {
    // Widening 0.1f to double keeps the float's rounding error, so the extra digits show why it
    // differs from 0.1.
    EXPECT_EQ(compared_value_text<double>(0.1f), "0.10000000149011612");
    EXPECT_EQ(compared_value_text<float>(0.1), "0.1");
    EXPECT_EQ(compared_value_text<double>(3), "3.0");
    EXPECT_EQ(compared_value_text<float>(0.1f), "0.1");
    EXPECT_EQ(compared_value_text<long>(7), "7");
    // A bool keeps its own wording even when compared as double, where 3 turns into "3.0".
    EXPECT_EQ(compared_value_text<double>(true), "true");
}

TEST(ComparedValues, AValueWhosePrintingThrowsShowsTheException) {
    EXPECT_EQ(compared_value_text<Unprintable>(Unprintable{}),
              "<printing threw an exception of type `std::runtime_error`: no text>");
}

TEST(ComparedValues, AThrowingComparisonFailsWithItsTextAndAPanicGoesOn) {
    const GuardedComparison thrown =
        guarded_comparison([]() -> bool { throw std::logic_error("cannot compare"); });
    EXPECT_FALSE(thrown.held);
    EXPECT_EQ(thrown.thrown,
              "the comparison threw an exception of type `std::logic_error`: cannot compare");
    EXPECT_EQ(comparison_message("mine", thrown.thrown),
              "mine; the comparison threw an exception of type `std::logic_error`: cannot compare");
    EXPECT_EQ(comparison_message("mine", std::nullopt), "mine");
    EXPECT_EQ(comparison_message(std::nullopt, std::nullopt), std::nullopt);
    // A panic inside the comparison must leave guarded_comparison as PanicUnwind, not come back as
    // `thrown` text.
    EXPECT_THROW(guarded_comparison([]() -> bool { panic("inside"); }), PanicUnwind);
}

}  // namespace
}  // namespace harness::detail
