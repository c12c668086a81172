#pragma once
// Relational and near assertions, and checks: the non-fatal form of every assertion.
//
//   harness::assert_lt(used, capacity);                 // fatal: the test ends here
//   harness::assert_near(mean, 2.5, 1e-9, "mean of the table");
//   harness::check_near(total, 1e12, harness::relative(1e-9));  // relative to the larger value
//   harness::check_near(sum, 0.3, harness::ulps(4));    // at most 4 representable steps apart
//   harness::check_eq(codec.name(), "snappy");          // records a failure and goes on
//   harness::check_ge(read, 16u);
//   HARNESS_CHECK(cache.empty());                       // shows the expression
//
// A failed check writes its report at once (where a panic's report would go) and lets the test
// go on; the test fails at its end, with every report in its output in the order they were
// written. Checks are safe on the test's thread and on every thread it started with
// harness::spawn. On a thread that belongs to no test the failure is one of the run: its report
// goes to standard error and the run fails at its end. Integers of mixed signedness compare by
// value. Each message shows both values, and the notes alive on the thread (harness::note).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include "harness/source_location.hpp"

#include "harness/assert.hpp"
#include "harness/compared_values.hpp"
#include "harness/panic.hpp"
#include "harness/streamed_message.hpp"
#include "harness/value_compare.hpp"
#include "harness/value_text.hpp"

namespace harness {
namespace detail {

enum class Relation { eq, ne, lt, le, gt, ge };

// The value a relation compares: a text of any kind as its content (a null character pointer
// as the empty text), anything else as itself.
template <class T>
decltype(auto) compared(const T& value) {
    if constexpr (is_text_v<T>)
        return is_null_text(value) ? std::string_view() : std::string_view(value);
    else
        return (value);
}

template <Relation relation, class L, class R>
bool holds(const L& left, const R& right) {
    if constexpr (relation == Relation::eq) {
        return values_equal(left, right);
    } else if constexpr (relation == Relation::ne) {
        return !values_equal(left, right);
    } else if constexpr (is_number_integer_v<L> && is_number_integer_v<R>) {
        if constexpr (relation == Relation::lt) return std::cmp_less(left, right);
        if constexpr (relation == Relation::le) return std::cmp_less_equal(left, right);
        if constexpr (relation == Relation::gt) return std::cmp_greater(left, right);
        if constexpr (relation == Relation::ge) return std::cmp_greater_equal(left, right);
    } else {
        if constexpr (relation == Relation::lt) return compared(left) < compared(right);
        if constexpr (relation == Relation::le) return compared(left) <= compared(right);
        if constexpr (relation == Relation::gt) return compared(left) > compared(right);
        if constexpr (relation == Relation::ge) return compared(left) >= compared(right);
    }
}

constexpr std::string_view operator_text(Relation relation) {
    switch (relation) {
        case Relation::eq:
            return "==";
        case Relation::ne:
            return "!=";
        case Relation::lt:
            return "<";
        case Relation::le:
            return "<=";
        case Relation::gt:
            return ">";
        case Relation::ge:
            return ">=";
    }
    return "?";
}

template <Relation relation, class L, class R>
void compare(OnFailure on_failure, const L& left, const R& right,
             std::optional<std::string_view> message, SourceLocation location) {
    const GuardedComparison held = guarded_comparison([&] { return holds<relation>(left, right); });
    if (held.held) return;
    fail(on_failure,
         assertion_text(operator_text(relation), compared_value_text<R>(left),
                        compared_value_text<L>(right), comparison_message(message, held.thrown)),
         location);
}

enum class Tolerance { absolute, relative, ulps };

// The text of a failed near-comparison, with both values and the tolerance: absolute, relative
// to the larger magnitude of the two, or a count of units in the last place.
std::string near_text(const std::string& left, const std::string& right,
                      const std::string& tolerance, Tolerance kind,
                      std::optional<std::string_view> message);

}  // namespace detail

// A tolerance relative to the larger magnitude of the two values compared:
// check_near(a, b, harness::relative(1e-9)) holds when |a - b| <= 1e-9 * max(|a|, |b|).
struct Relative {
    double fraction;
};

constexpr Relative relative(double fraction) {
    return {fraction};
}

// How a failure shows a relative tolerance where it shows the tolerance as a value.
inline std::string debug_form(const Relative& tolerance) {
    return "relative(" + value_text(tolerance.fraction) + ")";
}

// A tolerance in units in the last place: check_near(a, b, harness::ulps(4)) holds when at most
// three representable values lie between a and b (of float when both are floats, else of
// double). Zero and minus zero are 0 apart; a NaN is never near.
struct Ulps {
    std::uint64_t count;
};

constexpr Ulps ulps(std::uint64_t count) {
    return {count};
}

inline std::string debug_form(const Ulps& tolerance) {
    return "ulps(" + value_text(tolerance.count) + ")";
}

namespace detail {

// Whether `left` and `right` are equal (infinities included) or at most `tolerance` apart (when
// `relative`, that fraction of the larger magnitude of the two); otherwise a NaN anywhere fails.
bool doubles_near(double left, double right, double tolerance, bool relative);

// Whether at most `count` steps of representable values lead from `left` to `right`.
bool doubles_within_ulps(double left, double right, std::uint64_t count);
bool floats_within_ulps(float left, float right, std::uint64_t count);

template <class L, class R, class T>
bool near_holds(const L& left, const R& right, const T& tolerance) {
    if constexpr (std::is_same_v<T, Ulps> && std::is_same_v<L, float> && std::is_same_v<R, float>)
        return floats_within_ulps(left, right, tolerance.count);
    const auto l = static_cast<double>(left);
    const auto r = static_cast<double>(right);
    if constexpr (std::is_same_v<T, Ulps>)
        return doubles_within_ulps(l, r, tolerance.count);
    else if constexpr (std::is_same_v<T, Relative>)
        return doubles_near(l, r, tolerance.fraction, true);
    else
        return doubles_near(l, r, static_cast<double>(tolerance), false);
}

template <class L, class R, class T>
void compare_near(OnFailure on_failure, const L& left, const R& right, const T& tolerance,
                  std::optional<std::string_view> message, SourceLocation location) {
    if (near_holds(left, right, tolerance)) return;
    std::string shown_tolerance;
    Tolerance kind = Tolerance::absolute;
    if constexpr (std::is_same_v<T, Relative>) {
        shown_tolerance = value_text(tolerance.fraction);
        kind = Tolerance::relative;
    } else if constexpr (std::is_same_v<T, Ulps>) {
        shown_tolerance = value_text(tolerance.count);
        kind = Tolerance::ulps;
    } else {
        shown_tolerance = value_text(tolerance);
    }
    fail(on_failure, near_text(value_text(left), value_text(right), shown_tolerance, kind, message),
         location);
}

}  // namespace detail

#define HARNESS_DETAIL_RELATION(function, relation, on_failure)                                 \
    template <class L, class R>                                                                 \
    void function(const L& left, const R& right,                                                \
                  std::optional<std::string_view> message = std::nullopt,                       \
                  SourceLocation location = SourceLocation::current()) {                        \
        detail::compare<detail::Relation::relation>(detail::OnFailure::on_failure, left, right, \
                                                    message, location);                         \
    }

HARNESS_DETAIL_RELATION(assert_lt, lt, panic)
HARNESS_DETAIL_RELATION(assert_le, le, panic)
HARNESS_DETAIL_RELATION(assert_gt, gt, panic)
HARNESS_DETAIL_RELATION(assert_ge, ge, panic)
HARNESS_DETAIL_RELATION(check_eq, eq, record)
HARNESS_DETAIL_RELATION(check_ne, ne, record)
HARNESS_DETAIL_RELATION(check_lt, lt, record)
HARNESS_DETAIL_RELATION(check_le, le, record)
HARNESS_DETAIL_RELATION(check_gt, gt, record)
HARNESS_DETAIL_RELATION(check_ge, ge, record)

#undef HARNESS_DETAIL_RELATION

template <class L, class R, class T>
void assert_near(const L& left, const R& right, const T& tolerance,
                 std::optional<std::string_view> message = std::nullopt,
                 SourceLocation location = SourceLocation::current()) {
    detail::compare_near(detail::OnFailure::panic, left, right, tolerance, message, location);
}

template <class L, class R, class T>
void check_near(const L& left, const R& right, const T& tolerance,
                std::optional<std::string_view> message = std::nullopt,
                SourceLocation location = SourceLocation::current()) {
    detail::compare_near(detail::OnFailure::record, left, right, tolerance, message, location);
}

// Records a failure with `message` and goes on: the non-fatal form of harness::panic.
void check_failed(std::string_view message, SourceLocation location = SourceLocation::current());

}  // namespace harness

// The non-fatal form of HARNESS_ASSERT: records "assertion failed: {condition}[: {message}]"
// (a comparison as "assertion `{condition}` failed" with both values) when the condition is
// false, and goes on.
//
//   HARNESS_CHECK(cache.empty());
//   HARNESS_CHECK(read > 0, "the reader saw no line");
//   HARNESS_CHECK(read > 0) << "after " << rounds << " rounds";
#define HARNESS_CHECK(...) HARNESS_DETAIL_BOOLEAN_MACRO(record, __VA_ARGS__)
