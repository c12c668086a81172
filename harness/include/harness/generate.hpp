#pragma once
// Generators: a test body that runs once for each value a generator gives.
//
//   HARNESS_TEST(round_trips) {
//       const int width = HARNESS_GENERATE(1, 2, 4, 8);
//       const int start = HARNESS_GENERATE(harness::range(0, 100, 25));  // 0, 25, 50, 75
//       const std::string name = HARNESS_GENERATE(harness::from_range(kNames));
//       ...
//   }
//
// The body runs once for every combination of the values of the generators it meets (the last
// one met varies fastest), and once for every leaf section with each: the two combine. It is
// still one test. Every failure message of a run ends, after its section line, with a line
// for each generator it met: "generated: (1, 2, 4, 8) = 2", "generated: harness::range(0, 100,
// 25) = 50". The macro cannot see the variable a value goes to, so the line shows the
// generator as written. harness::range(from, to[, step]) counts from `from` up to, and not
// including, `to` (down with a negative step); harness::from_range(c) gives the elements of a
// container or an array, copied. On a thread other than the test's own, a generator gives its
// first value.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "harness/panic.hpp"
#include "harness/source_location.hpp"
#include "harness/value_text.hpp"

namespace harness {

template <class T>
class Range {
  public:
    Range(T from, T to, T step) : from_(from), to_(to), step_(step) {}

    std::size_t size() const {
        if (step_ == T(0) || (step_ > T(0) ? from_ >= to_ : from_ <= to_)) return 0;
        const auto span = step_ > T(0) ? to_ - from_ : from_ - to_;
        const auto stride = step_ > T(0) ? step_ : T(0) - step_;
        if constexpr (std::is_integral_v<T>) {
            return static_cast<std::size_t>((span + stride - 1) / stride);
        } else {
            const auto whole = static_cast<std::size_t>(span / stride);
            return static_cast<T>(whole) * stride < span ? whole + 1 : whole;
        }
    }
    T at(std::size_t index) const { return static_cast<T>(from_ + static_cast<T>(index) * step_); }

  private:
    T from_;
    T to_;
    T step_;
};

template <class T>
requires std::is_arithmetic_v<T> Range<T> range(T from, T to) {
    return Range<T>(from, to, T(1));
}

template <class T>
requires std::is_arithmetic_v<T> Range<T> range(T from, T to, T step) {
    return Range<T>(from, to, step);
}

template <class C>
class FromRange {
  public:
    explicit FromRange(const C& container) : container_(container) {}

    std::size_t size() const {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& element : container_) ++count;
        return count;
    }
    // REQUIRES: index < size().
    auto at(std::size_t index) const {
        for (const auto& element : container_)
            if (index-- == 0) return element;
        panic("harness::from_range: no element at that index");
    }

  private:
    const C& container_;  // the generator lives within the statement that uses it
};

template <class C>
FromRange<C> from_range(const C& container) {
    return FromRange<C>(container);
}

namespace detail {

template <class T>
inline constexpr bool is_generator_v = false;
template <class T>
inline constexpr bool is_generator_v<harness::Range<T>> = true;
template <class C>
inline constexpr bool is_generator_v<harness::FromRange<C>> = true;

// The index of the value this run takes, of `count`, for the generator at `location`, and the
// line that the run's failures show for it. `count` is at least 1.
std::size_t generated_index(SourceLocation location, std::size_t count);
void show_generated(std::string_view spelled, bool listed, const std::string& value);

// Panics: a generator that gives no value leaves the body nothing to run with.
[[noreturn]] void no_value_generated(std::string_view spelled, SourceLocation location);

template <class... V>
auto generate(SourceLocation location, std::string_view spelled, const V&... values) {
    if constexpr (sizeof...(V) == 1 && (is_generator_v<V> && ...)) {
        const auto& generator = (values, ...);
        const std::size_t count = generator.size();
        if (count == 0) no_value_generated(spelled, location);
        auto value = generator.at(generated_index(location, count));
        show_generated(spelled, false, value_text(value));
        return value;
    } else {
        using T = std::common_type_t<V...>;
        const T all[] = {static_cast<T>(values)...};
        T value = all[generated_index(location, sizeof...(V))];
        show_generated(spelled, sizeof...(V) > 1, value_text(value));
        return value;
    }
}

}  // namespace detail
}  // namespace harness

#define HARNESS_GENERATE(...) \
    ::harness::detail::generate(::harness::SourceLocation::current(), #__VA_ARGS__, __VA_ARGS__)
