#pragma once
// Matchers: objects that say whether a value is what a test expects, and what that is.
//
//   harness::exactly("no such key")   a text that is exactly this one
//   harness::contains("no such")      a text that holds this one, or a range with an element
//                                     equal to it (harness::contains(3) on a std::vector<int>)
//
// A matcher is any type with
//   bool matches(const V& value) const;   for each value type V it accepts (a template or not)
//   std::string describe() const;         what is expected of the value, as a failure shows it
//                                         after "expected: " (contains "no such")
// so a matcher of a suite's own needs nothing from the harness but these two members.

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "harness/value_compare.hpp"
#include "harness/value_text.hpp"

namespace harness {

template <class M, class V>
concept MatcherFor = requires(const M& matcher, const V& value) {
    { matcher.matches(value) } -> std::convertible_to<bool>;
    { matcher.describe() } -> std::convertible_to<std::string>;
};

namespace detail {

// What a matcher keeps of its expected value: a text of any kind as a std::string, so that a
// matcher outlives the literal or buffer it was made from.
template <class T>
using kept_t = std::conditional_t<is_text_v<std::decay_t<T>>, std::string, std::decay_t<T>>;

}  // namespace detail

class Exactly {
  public:
    explicit Exactly(std::string text) : text_(std::move(text)) {}

    template <class V>
    requires detail::is_text_v<V>
    bool matches(const V& value) const {
        return !detail::is_null_text(value) && std::string_view(value) == text_;
    }

    std::string describe() const { return "exactly " + value_text(text_); }

  private:
    std::string text_;
};

template <class T>
class Contains {
  public:
    explicit Contains(T expected) : expected_(std::move(expected)) {}

    template <class V>
    bool matches(const V& value) const {
        if constexpr (detail::is_text_v<V> && detail::is_text_v<T>) {
            return !detail::is_null_text(value) &&
                   std::string_view(value).find(std::string_view(expected_)) !=
                       std::string_view::npos;
        } else {
            for (const auto& element : value)
                if (detail::values_equal(element, expected_)) return true;
            return false;
        }
    }

    std::string describe() const { return "contains " + value_text(expected_); }

  private:
    T expected_;
};

inline Exactly exactly(std::string text) {
    return Exactly(std::move(text));
}

template <class T>
Contains<detail::kept_t<T>> contains(T&& expected) {
    return Contains<detail::kept_t<T>>(detail::kept_t<T>(std::forward<T>(expected)));
}

}  // namespace harness
