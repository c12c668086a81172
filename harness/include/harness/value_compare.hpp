#pragma once
// How assertions decide that two values are equal.
//
//   harness::detail::values_equal(v.size(), 3)          // by value, whatever the signedness
//   harness::detail::values_equal(s.c_str(), "abc")     // texts by content, never by address
//
// Two integers (bool and characters aside) compare as numbers with std::cmp_equal, so mixing
// signed and unsigned gives the mathematical answer and no warning. Two texts of any kind
// (std::string, std::string_view, character pointers and arrays) compare by content; a null
// character pointer equals only another null one. Everything else compares with ==.

#include <string_view>
#include <type_traits>
#include <utility>

#include "harness/value_text.hpp"

namespace harness::detail {

template <class T>
bool is_null_text([[maybe_unused]] const T& text) {
    if constexpr (std::is_pointer_v<T>)
        return text == nullptr;
    else
        return false;
}

template <class L, class R>
bool values_equal(const L& left, const R& right) {
    if constexpr (is_number_integer_v<L> && is_number_integer_v<R>) {
        return std::cmp_equal(left, right);
    } else if constexpr (is_text_v<L> && is_text_v<R>) {
        if (is_null_text(left) || is_null_text(right))
            return is_null_text(left) && is_null_text(right);
        return std::string_view(left) == std::string_view(right);
    } else {
        return left == right;
    }
}

}  // namespace harness::detail
