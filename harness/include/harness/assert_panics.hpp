#pragma once
// Checking inside a test that a call fails, so that one test can check several failures.
//
//   std::string m = harness::assert_panics([] { parse(""); });     // any panic or exception
//   harness::assert_panics([] { open_db("/nowhere"); }, "not found");  // whose message has it
//
// `body` runs on the calling thread. It passes when it panics or throws; the result is the
// panic's message, a std::exception's what(), or, for any other thrown object,
// "thrown value of type `{type}`". It fails by panicking at the caller's line when `body`
// returns ("call did not panic as expected"), and, with an expected text, when the message
// does not contain it or the thrown object has no text, with the should-panic texts of a test.
// Panics that `body` raises write no panic report: they are expected.

#include <optional>
#include <string>
#include <string_view>
#include "harness/source_location.hpp"

namespace harness {
namespace detail {

std::string checked_panic(void (*call)(void* body), void* body,
                          std::optional<std::string_view> expected, SourceLocation location);

template <class F>
std::string checked_panic_of(F& body, std::optional<std::string_view> expected,
                             SourceLocation location) {
    auto call = [](void* erased) { (*static_cast<F*>(erased))(); };
    return checked_panic(call,
                         const_cast<void*>(static_cast<const void*>(__builtin_addressof(body))),
                         expected, location);
}

}  // namespace detail

template <class F>
std::string assert_panics(F&& body, SourceLocation location = SourceLocation::current()) {
    return detail::checked_panic_of(body, std::nullopt, location);
}

template <class F>
std::string assert_panics(F&& body, std::string_view expected,
                          SourceLocation location = SourceLocation::current()) {
    return detail::checked_panic_of(body, expected, location);
}

}  // namespace harness
