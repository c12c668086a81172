#pragma once
// Matchers made of other matchers.
//
//   harness::check_that(port, harness::all_of(harness::ge(1024), harness::lt(65536)));
//   harness::check_that(reply, harness::any_of(harness::exactly("ok"), harness::starts_with("ok
//   "))); harness::check_that(path, harness::not_(harness::ends_with("/")));
//
// Their descriptions hold the others' between parentheses: "(>= 1024) and (< 65536)",
// "(exactly \"ok\") or (starts with \"ok \")", "not (ends with \"/\")". A plain value stands
// for "equal to it".

#include <string>
#include <tuple>
#include <utility>

#include "harness/relation_matchers.hpp"

namespace harness {
template <class M>
class Not {
  public:
    explicit Not(M matcher) : matcher_(std::move(matcher)) {}

    template <class V>
    bool matches(const V& value) const {
        return !matcher_.matches(value);
    }

    std::string describe() const { return "not (" + std::string(matcher_.describe()) + ")"; }

  private:
    M matcher_;
};

template <class... Ms>
class AllOf {
  public:
    explicit AllOf(std::tuple<Ms...> matchers) : matchers_(std::move(matchers)) {}

    template <class V>
    bool matches(const V& value) const {
        return std::apply([&](const auto&... matcher) { return (matcher.matches(value) && ...); },
                          matchers_);
    }

    std::string describe() const { return detail::descriptions(matchers_, " and ", "(", ")"); }

  private:
    std::tuple<Ms...> matchers_;
};

template <class... Ms>
class AnyOf {
  public:
    explicit AnyOf(std::tuple<Ms...> matchers) : matchers_(std::move(matchers)) {}

    template <class V>
    bool matches(const V& value) const {
        return std::apply([&](const auto&... matcher) { return (matcher.matches(value) || ...); },
                          matchers_);
    }

    std::string describe() const { return detail::descriptions(matchers_, " or ", "(", ")"); }

  private:
    std::tuple<Ms...> matchers_;
};

template <class T>
Not<detail::as_matcher_t<T>> not_(T&& expected) {
    return Not<detail::as_matcher_t<T>>(detail::as_matcher(std::forward<T>(expected)));
}

template <class T, class... Ts>
AllOf<detail::as_matcher_t<T>, detail::as_matcher_t<Ts>...> all_of(T&& first, Ts&&... rest) {
    return AllOf<detail::as_matcher_t<T>, detail::as_matcher_t<Ts>...>(std::tuple(
        detail::as_matcher(std::forward<T>(first)), detail::as_matcher(std::forward<Ts>(rest))...));
}

template <class T, class... Ts>
AnyOf<detail::as_matcher_t<T>, detail::as_matcher_t<Ts>...> any_of(T&& first, Ts&&... rest) {
    return AnyOf<detail::as_matcher_t<T>, detail::as_matcher_t<Ts>...>(std::tuple(
        detail::as_matcher(std::forward<T>(first)), detail::as_matcher(std::forward<Ts>(rest))...));
}

}  // namespace harness
