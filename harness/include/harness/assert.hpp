#pragma once
// A boolean check that shows the expression it checks.
//
//   HARNESS_ASSERT(queue.empty());                     // assertion failed: queue.empty()
//   HARNESS_ASSERT(size > 0, "the reader saw no line"); // assertion failed: size > 0: the reader
//                                                      // saw no line
//
// The condition is evaluated once. It fails by panicking at the macro's line, like the other
// assertions. A condition with a comma outside parentheses (a template argument list) needs
// parentheses of its own: HARNESS_ASSERT((std::is_same_v<A, B>)).

#include <optional>
#include <string>
#include <string_view>
#include "harness/source_location.hpp"

namespace harness::detail {

// "assertion failed: {expression}[: {message}]".
std::string boolean_assertion_text(std::string_view expression,
                                   std::optional<std::string_view> message);

[[noreturn]] void boolean_assertion_failed(std::string_view expression,
                                           std::optional<std::string_view> message,
                                           SourceLocation location);

inline void assert_true(bool condition, std::string_view expression,
                        SourceLocation location = SourceLocation::current()) {
    if (!condition) boolean_assertion_failed(expression, std::nullopt, location);
}

inline void assert_true(bool condition, std::string_view expression, std::string_view message,
                        SourceLocation location = SourceLocation::current()) {
    if (!condition) boolean_assertion_failed(expression, message, location);
}

}  // namespace harness::detail

// `!!` rather than a cast: a cast of a condition that is already a bool is a warning in strict
// projects (-Wuseless-cast), and it would point at the user's line.
#define HARNESS_ASSERT(condition, ...) \
    ::harness::detail::assert_true(!!(condition), #condition __VA_OPT__(, ) __VA_ARGS__)
