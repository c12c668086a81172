#pragma once
// A boolean check that shows the expression it checks.
//
//   HARNESS_ASSERT(queue.empty());                     // assertion failed: queue.empty()
//   HARNESS_ASSERT(size > 0, "the reader saw no line"); // assertion failed: size > 0: the reader
//                                                      // saw no line
//   HARNESS_ASSERT(size > 0) << "after " << rounds << " rounds";
//   HARNESS_ASSERT(std::is_same_v<A, B>);              // a template comma needs no parentheses
//
// The condition is evaluated once, and the streamed message only when it is false. It fails
// by panicking at the macro's line, like the other assertions.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "harness/source_location.hpp"
#include "harness/streamed_message.hpp"

namespace harness::detail {

// "assertion failed: {expression}[: {message}]", the expression taken from `spelled`, the
// macro's whole argument list (with the message argument when there is one).
Failure boolean_failure(std::string_view spelled, std::optional<std::string_view> message);

template <class C>
Verdict boolean_verdict(std::string_view spelled, const C& condition) {
    if (condition) return Verdict::held();
    return Verdict(boolean_failure(spelled, std::nullopt));
}

template <class C, class M>
Verdict boolean_verdict(std::string_view spelled, const C& condition, const M& message) {
    static_assert(std::convertible_to<const M&, std::string_view>,
                  "the second argument of HARNESS_ASSERT and HARNESS_CHECK is a message text");
    if (condition) return Verdict::held();
    return Verdict(boolean_failure(spelled, std::string_view(message)));
}

}  // namespace harness::detail

#define HARNESS_ASSERT(...) \
    HARNESS_DETAIL_ASSERTION(panic, ::harness::detail::boolean_verdict(#__VA_ARGS__, __VA_ARGS__))
