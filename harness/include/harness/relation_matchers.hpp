#pragma once
// Matchers of one value: the relations, truth, and a predicate with a description.
//
//   harness::assert_that(size, harness::le(64u));           // expected: <= 64
//   harness::check_that(status, harness::eq(Status::ok));   // expected: == 0
//   harness::check_that(ready, harness::is_true());         // expected: true
//   harness::check_that(n, harness::satisfies("is even", [](int v) { return v % 2 == 0; }));
//
// The relations compare as harness::assert_eq and harness::assert_lt do: texts by content,
// integers of mixed signedness by value. Where a matcher is expected (elements_are, all_of,
// ...), a plain value stands for "equal to it" and is described by its own text.

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "harness/check.hpp"
#include "harness/matcher.hpp"
#include "harness/pack.hpp"
#include "harness/value_text.hpp"

namespace harness {

template <class M>
concept Matcher = requires(const M& matcher) {
    { matcher.describe() } -> std::convertible_to<std::string>;
};

template <detail::Relation relation, class T>
class RelationMatcher {
  public:
    explicit RelationMatcher(T expected) : expected_(std::move(expected)) {}

    template <class V>
    bool matches(const V& value) const {
        return detail::holds<relation>(value, expected_);
    }

    std::string describe() const {
        return std::string(detail::operator_text(relation)) + " " + value_text(expected_);
    }

  private:
    T expected_;
};

// A plain value where a matcher is expected: equal to it, described by its own text.
template <class T>
class EqualsValue {
  public:
    explicit EqualsValue(T expected) : expected_(std::move(expected)) {}

    template <class V>
    bool matches(const V& value) const {
        return detail::values_equal(value, expected_);
    }

    std::string describe() const { return value_text(expected_); }

  private:
    T expected_;
};

class IsTrue {
  public:
    template <class V>
    bool matches(const V& value) const {
        return !!value;
    }

    std::string describe() const { return "true"; }
};

namespace detail {

// std::invoke of a predicate on one value (a callable, or a pointer to a member of the value or of
// what it points to), without the cost of <functional>.
template <class P, class V>
decltype(auto) call_predicate(const P& predicate, const V& value) {
    if constexpr (!std::is_member_pointer_v<P>) {
        return predicate(value);
    } else if constexpr (std::is_pointer_v<V>) {
        if constexpr (std::is_member_function_pointer_v<P>)
            return ((*value).*predicate)();
        else
            return (*value).*predicate;
    } else if constexpr (std::is_member_function_pointer_v<P>) {
        return (value.*predicate)();
    } else {
        return value.*predicate;
    }
}

}  // namespace detail

template <class Predicate>
class Satisfies {
  public:
    Satisfies(std::string description, Predicate predicate)
        : description_(std::move(description)), predicate_(std::move(predicate)) {}

    template <class V>
    requires std::predicate<const Predicate&, const V&>
    bool matches(const V& value) const { return !!detail::call_predicate(predicate_, value); }

    std::string describe() const { return description_; }

  private:
    std::string description_;
    Predicate predicate_;
};

namespace detail {

// A matcher as it is, any other value as EqualsValue.
template <class T>
auto as_matcher(T&& matcher_or_value) {
    if constexpr (Matcher<std::decay_t<T>>)
        return std::decay_t<T>(std::forward<T>(matcher_or_value));
    else
        return EqualsValue<kept_t<T>>(kept_t<T>(std::forward<T>(matcher_or_value)));
}

template <class T>
using as_matcher_t = decltype(as_matcher(std::declval<T>()));

// The matchers (or values standing for "equal to it") as one pack of matchers.
template <class... Ts>
Pack<as_matcher_t<Ts>...> matchers_of(Ts&&... expected) {
    return Pack<as_matcher_t<Ts>...>(std::in_place, as_matcher(std::forward<Ts>(expected))...);
}

// The matchers' descriptions, each between `open` and `close`, joined by `separator`.
template <class... Ms>
std::string descriptions(const Pack<Ms...>& matchers, std::string_view separator,
                         std::string_view open, std::string_view close) {
    std::string text;
    matchers.apply([&](const auto&... matcher) {
        std::size_t index = 0;
        ((text.append(index++ == 0 ? "" : separator)
              .append(open)
              .append(std::string(matcher.describe()))
              .append(close)),
         ...);
    });
    return text;
}

}  // namespace detail

#define HARNESS_DETAIL_RELATION_MATCHER(name, relation)                                 \
    template <class T>                                                                  \
    RelationMatcher<detail::Relation::relation, detail::kept_t<T>> name(T&& expected) { \
        return RelationMatcher<detail::Relation::relation, detail::kept_t<T>>(          \
            detail::kept_t<T>(std::forward<T>(expected)));                              \
    }

HARNESS_DETAIL_RELATION_MATCHER(eq, eq)
HARNESS_DETAIL_RELATION_MATCHER(ne, ne)
HARNESS_DETAIL_RELATION_MATCHER(lt, lt)
HARNESS_DETAIL_RELATION_MATCHER(le, le)
HARNESS_DETAIL_RELATION_MATCHER(gt, gt)
HARNESS_DETAIL_RELATION_MATCHER(ge, ge)

#undef HARNESS_DETAIL_RELATION_MATCHER

inline IsTrue is_true() {
    return {};
}

// `description` is what a failure shows after "expected: ".
template <class Predicate>
Satisfies<std::decay_t<Predicate>> satisfies(std::string description, Predicate&& predicate) {
    return Satisfies<std::decay_t<Predicate>>(std::move(description),
                                              std::forward<Predicate>(predicate));
}

}  // namespace harness
