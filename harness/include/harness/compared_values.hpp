#pragma once
// What a failed comparison shows of its two values, and a comparison that may throw.
//
//   compared_value_text<double>(0.1f)        0.10000000149011612  (compared as a double)
//   compared_value_text<int>(Unprintable{})  <printing threw an exception of type ...>
//   guarded_comparison([&] { return left == right; })   // the exception's text, if it threw
//
// A value compared with one of another arithmetic type, one of the two floating point, is
// shown as the type both become in the comparison, so two values that differ never read the
// same. A value whose printing throws a std::exception, or a comparison that throws one, leaves
// the failure at the check's own place with the exception's text; anything else that was thrown
// (a panic, a skip, an object of another type) goes on unwinding.

#include <optional>
#include <string>
#include <type_traits>

#include "harness/exceptions_required.hpp"
#include "harness/value_text.hpp"

namespace harness::detail {

// "an exception of type `std::logic_error`: {what}" for the std::exception being handled;
// rethrows anything else.
std::string handled_exception_text();

template <class T, class Other>
constexpr bool shown_as_common_type_v =
    std::is_arithmetic_v<T>&& std::is_arithmetic_v<Other> && !std::is_same_v<T, Other> &&
    !std::is_same_v<T, bool> && !std::is_same_v<Other, bool> &&
    (std::is_floating_point_v<T> || std::is_floating_point_v<Other>);

template <class Other, class T>
std::string compared_value_text(const T& value) {
    try {
        if constexpr (shown_as_common_type_v<T, Other>)
            return value_text(static_cast<std::common_type_t<T, Other>>(value));
        else
            return value_text(value);
    } catch (...) {
        return "<printing threw " + handled_exception_text() + ">";
    }
}

struct GuardedComparison {
    bool held;
    std::optional<std::string> thrown;  // the comparison's exception, when it threw one
};

template <class Compare>
GuardedComparison guarded_comparison(const Compare& compare) {
    try {
        return {static_cast<bool>(compare()), std::nullopt};
    } catch (...) {
        return {false, "the comparison threw " + handled_exception_text()};
    }
}

// The failure's message: the caller's, then the comparison's exception.
std::optional<std::string> comparison_message(const std::optional<std::string_view>& message,
                                              const std::optional<std::string>& thrown);

}  // namespace harness::detail
