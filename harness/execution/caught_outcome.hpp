#pragma once
// What a call ended with when something unwound out of it, for the runner and for
// harness::assert_panics alike.
//
//   try {
//       body();
//   } catch (...) {
//       CallOutcome outcome = current_exception_outcome();
//   }

#include "execution/settle_outcome.hpp"

namespace harness {

// The outcome of the exception being handled: a panic's message; a std::exception's what()
// with its type; or the type of any other thrown object, a payload that is not a text.
// REQUIRES: called inside a catch block.
CallOutcome current_exception_outcome();

}  // namespace harness
