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

// All of the matchers (or, with all false, any of them).
template <bool all, class... Ms>
class Combined {
  public:
    explicit Combined(detail::Pack<Ms...> matchers) : matchers_(std::move(matchers)) {}

    template <class V>
    bool matches(const V& value) const {
        return matchers_.apply([&](const auto&... matcher) {
            if constexpr (all)
                return (matcher.matches(value) && ...);
            else
                return (matcher.matches(value) || ...);
        });
    }

    std::string describe() const {
        return detail::descriptions(matchers_, all ? " and " : " or ", "(", ")");
    }

  private:
    detail::Pack<Ms...> matchers_;
};

template <class... Ms>
using AllOf = Combined<true, Ms...>;
template <class... Ms>
using AnyOf = Combined<false, Ms...>;

template <class T>
Not<detail::as_matcher_t<T>> not_(T&& expected) {
    return Not<detail::as_matcher_t<T>>(detail::as_matcher(std::forward<T>(expected)));
}

namespace detail {

template <bool all, class... Ts>
Combined<all, as_matcher_t<Ts>...> combined(Ts&&... expected) {
    return Combined<all, as_matcher_t<Ts>...>(matchers_of(std::forward<Ts>(expected)...));
}

}  // namespace detail

template <class T, class... Ts>
AllOf<detail::as_matcher_t<T>, detail::as_matcher_t<Ts>...> all_of(T&& first, Ts&&... rest) {
    return detail::combined<true>(std::forward<T>(first), std::forward<Ts>(rest)...);
}

template <class T, class... Ts>
AnyOf<detail::as_matcher_t<T>, detail::as_matcher_t<Ts>...> any_of(T&& first, Ts&&... rest) {
    return detail::combined<false>(std::forward<T>(first), std::forward<Ts>(rest)...);
}

}  // namespace harness
