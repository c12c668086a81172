#pragma once
// The message of the panic that `action` raises, or a test failure when it raises none.

#include <gtest/gtest.h>

#include <string>

#include "harness/panic.hpp"

namespace harness::testing {

template <class Action>
std::string panic_message(Action&& action) {
    try {
        action();
    } catch (const PanicUnwind& unwind) {
        return unwind.message();
    }
    ADD_FAILURE() << "expected a panic";
    return {};
}

}  // namespace harness::testing
