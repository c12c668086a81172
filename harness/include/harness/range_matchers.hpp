#pragma once
// Matchers of ranges (anything with begin() and end()), beside harness::contains.
//
//   harness::check_that(keys, harness::elements_are("a", "b", harness::starts_with("c")));
//   harness::check_that(ids, harness::unordered_elements_are(3, 1, 2));
//   harness::check_that(sizes, harness::each(harness::gt(0)));
//
// elements_are holds when the range has exactly one element per matcher, in order;
// unordered_elements_are when each element can be given a matcher of its own, in any order;
// each when every element (of an empty range too) matches. A plain value stands for "equal to
// it". Failures show the range's elements and, after "expected: ", for example
//   elements are ["a", "b", starts with "c"]

#include <cstddef>
#include <string>
#include <utility>

#include "harness/relation_matchers.hpp"

namespace harness {
namespace detail {

// Whether every one of `size` elements can be given a matcher of its own, where
// allowed[element * size + matcher] says which pairs match.
bool perfect_matching(std::size_t size, const bool* allowed);

}  // namespace detail

template <class... Ms>
class ElementsAre {
  public:
    explicit ElementsAre(detail::Pack<Ms...> matchers) : matchers_(std::move(matchers)) {}

    template <class V>
    bool matches(const V& range) const {
        auto element = std::begin(range);
        const auto end = std::end(range);
        bool all = true;
        matchers_.apply([&](const auto&... matcher) {
            ((all = all && element != end && matcher.matches(*element) && (++element, true)), ...);
        });
        return all && element == end;
    }

    std::string describe() const {
        return "elements are [" + detail::descriptions(matchers_, ", ", "", "") + "]";
    }

  private:
    detail::Pack<Ms...> matchers_;
};

template <class... Ms>
class UnorderedElementsAre {
  public:
    explicit UnorderedElementsAre(detail::Pack<Ms...> matchers) : matchers_(std::move(matchers)) {}

    template <class V>
    bool matches(const V& range) const {
        constexpr std::size_t size = sizeof...(Ms);
        bool allowed[size * size + 1] = {};  // one more, so that no size makes an empty array
        std::size_t filled = 0;
        for (const auto& element : range) {
            if (filled == size * size) return false;
            matchers_.apply([&](const auto&... matcher) {
                ((allowed[filled++] = matcher.matches(element)), ...);
            });
        }
        return filled == size * size && detail::perfect_matching(size, allowed);
    }

    std::string describe() const {
        return "elements in any order are [" + detail::descriptions(matchers_, ", ", "", "") + "]";
    }

  private:
    detail::Pack<Ms...> matchers_;
};

template <class M>
class Each {
  public:
    explicit Each(M matcher) : matcher_(std::move(matcher)) {}

    template <class V>
    bool matches(const V& range) const {
        for (const auto& element : range)
            if (!matcher_.matches(element)) return false;
        return true;
    }

    std::string describe() const {
        return "each element (" + std::string(matcher_.describe()) + ")";
    }

  private:
    M matcher_;
};

template <class... Ts>
ElementsAre<detail::as_matcher_t<Ts>...> elements_are(Ts&&... expected) {
    return ElementsAre<detail::as_matcher_t<Ts>...>(
        detail::matchers_of(std::forward<Ts>(expected)...));
}

template <class... Ts>
UnorderedElementsAre<detail::as_matcher_t<Ts>...> unordered_elements_are(Ts&&... expected) {
    return UnorderedElementsAre<detail::as_matcher_t<Ts>...>(
        detail::matchers_of(std::forward<Ts>(expected)...));
}

template <class T>
Each<detail::as_matcher_t<T>> each(T&& expected) {
    return Each<detail::as_matcher_t<T>>(detail::as_matcher(std::forward<T>(expected)));
}

}  // namespace harness
