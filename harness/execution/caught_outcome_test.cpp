/*
 * Throws objects of chosen types and checks the kind, type name and payload that
 * current_exception_outcome gives for them.
 */
#include "execution/caught_outcome.hpp"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace harness {
namespace {

template <class Thrown>
CallOutcome outcome_of_throwing(Thrown thrown) {
    try {
        // The template parameter keeps the exact type of the argument, so a subclass of
        // std::bad_alloc is thrown as itself and not as its base.
        throw thrown;
    } catch (...) {
        return current_exception_outcome();
    }
}

// The allocation failure is named without the demangler, in the form the demangler gives every
// other type, its subclasses included.
TEST(CaughtOutcomeTest, AnAllocationFailureIsNamedAsAnyOtherExceptionIs) {
    const CallOutcome out_of_memory = outcome_of_throwing(std::bad_alloc());
    EXPECT_EQ(out_of_memory.kind, CallOutcome::Kind::panicked_with_text);
    EXPECT_EQ(out_of_memory.type_name, "std::bad_alloc");
    // The text of what() is left to the standard library, so it is compared with a fresh object's
    // text rather than a literal.
    EXPECT_EQ(out_of_memory.payload, std::bad_alloc().what());
    EXPECT_EQ(outcome_of_throwing(std::bad_array_new_length()).type_name,
              "std::bad_array_new_length");
    EXPECT_EQ(outcome_of_throwing(std::runtime_error("no")).type_name, "std::runtime_error");
}

TEST(CaughtOutcomeTest, AThrownObjectThatIsNoExceptionHasItsTypeAndNoText) {
    const CallOutcome outcome = outcome_of_throwing(42);
    EXPECT_EQ(outcome.kind, CallOutcome::Kind::panicked_with_other);
    EXPECT_EQ(outcome.type_name, "int");
    // The number 42 itself is not reported; an empty payload goes with the type name.
    EXPECT_EQ(outcome.payload, "");
}

}  // namespace
}  // namespace harness
