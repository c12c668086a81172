#pragma once
// A boolean check that shows the expression it checks.
//
//   HARNESS_ASSERT(queue.empty());                     // assertion failed: queue.empty()
//   HARNESS_ASSERT(size > 0, "the reader saw no line"); // assertion failed: size > 0: the reader
//                                                      // saw no line
//   HARNESS_ASSERT(size > 0) << "after " << rounds << " rounds";
//   HARNESS_ASSERT(std::is_same_v<A, B>);              // a template comma needs no parentheses
//
//   HARNESS_ASSERT(rows.size() == 3u);                 // assertion `rows.size() == 3u` failed
//                                                      //   left: 2
//                                                      //  right: 3
//
// A condition that is one comparison shows both values, as HARNESS_ASSERT_EQ does; one that is
// a single non-boolean value (a pointer, a count) shows it as ` value: 0`. Each operand is
// evaluated once, and the streamed message only when the condition is false. It fails by
// panicking at the macro's line, like the other assertions.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "harness/decomposed_condition.hpp"
#include "harness/source_location.hpp"
#include "harness/streamed_message.hpp"

namespace harness::detail {

// "assertion failed: {expression}[: {message}]", the expression taken from `spelled`, the
// macro's whole argument list (with the message argument when there is one).
Failure boolean_failure(std::string_view spelled, std::optional<std::string_view> message);

// "assertion `{expression}` failed[: {message}]" and the two values, as a failed
// HARNESS_CHECK_EQ shows them.
Failure comparison_failure(std::string_view spelled, std::optional<std::string_view> message,
                           std::string left, std::string right);

// The boolean failure with the line " value: {value}" after it.
Failure operand_failure(std::string_view spelled, std::optional<std::string_view> message,
                        std::string value);

template <class... M>
std::optional<std::string_view> message_argument(const M&... message) {
    static_assert(sizeof...(M) <= 1 && (std::convertible_to<const M&, std::string_view> && ...),
                  "the second argument of HARNESS_ASSERT and HARNESS_CHECK is a message text");
    if constexpr (sizeof...(M) == 0)
        return std::nullopt;
    else
        return std::string_view(message...);
}

// A comparison shows both values; a first operand alone shows its value unless it is a bool;
// anything else (a condition joined by && or ||) shows the expression only.
template <class C, class... M>
Verdict boolean_verdict(std::string_view spelled, const C& condition, const M&... message) {
    if (condition) return Verdict::held();
    const std::optional<std::string_view> text = message_argument(message...);
    if constexpr (is_decomposed_comparison_v<C>) {
        return Verdict(comparison_failure(spelled, text, value_text(condition.left),
                                          value_text(condition.right)));
    } else if constexpr (is_decomposed_operand_v<C>) {
        if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(condition.value)>, bool>)
            return Verdict(operand_failure(spelled, text, value_text(condition.value)));
        else
            return Verdict(boolean_failure(spelled, text));
    } else {
        return Verdict(boolean_failure(spelled, text));
    }
}

}  // namespace harness::detail

#define HARNESS_DETAIL_BOOLEAN_MACRO(on_failure, ...)            \
    HARNESS_DETAIL_ASSERTION(on_failure,                         \
                             ::harness::detail::boolean_verdict( \
                                 #__VA_ARGS__, ::harness::detail::Decomposer() <= __VA_ARGS__))

#define HARNESS_ASSERT(...) HARNESS_DETAIL_BOOLEAN_MACRO(panic, __VA_ARGS__)
