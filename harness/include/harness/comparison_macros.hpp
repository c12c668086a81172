#pragma once
// Comparing assertions that show both expressions as written, and both values.
//
//   HARNESS_ASSERT_EQ(cache.size(), 3u);               // fatal: the test ends here
//   HARNESS_CHECK_LE(cached_weight, kCacheSize + kCacheSize / 10) << "after " << n << " puts";
//   HARNESS_ASSERT_NEAR(mean, 2.5, 1e-9);
//
// A failed HARNESS_CHECK_LE above records
//   assertion `cached_weight <= kCacheSize + kCacheSize / 10` failed: after 40 puts
//     left: 2001
//    right: 1100
// and a failed NEAR shows `|{left} - {right}| <= {tolerance}` with the three values. The values
// compare as in harness::assert_eq and harness::assert_lt (texts by content, integers of mixed
// signedness by value), each is evaluated once, and the streamed message only on failure.
// HARNESS_ASSERT_* panic; HARNESS_CHECK_* record a failed check and go on.

#include <cstddef>
#include <string>
#include <string_view>

#include "harness/check.hpp"
#include "harness/streamed_message.hpp"
#include "harness/value_text.hpp"

namespace harness::detail {

// "assertion `{left expression} {op} {right expression}` failed" and the two values.
Failure relation_failure(std::string_view spelled, std::string_view op, std::string left,
                         std::string right);

// "assertion `|{left} - {right}| <= {tolerance}` failed" and the three values.
Failure near_failure(std::string_view spelled, std::string left, std::string right,
                     std::string tolerance);

template <Relation relation, class L, class R>
Verdict relation_verdict(std::string_view spelled, const L& left, const R& right) {
    if (holds<relation>(left, right)) return Verdict::held();
    return Verdict(relation_failure(spelled, operator_text(relation), compared_value_text<R>(left),
                                    compared_value_text<L>(right)));
}

template <class L, class R, class T>
Verdict near_verdict(std::string_view spelled, const L& left, const R& right, const T& tolerance) {
    if (near_holds(left, right, tolerance)) return Verdict::held();
    return Verdict(
        near_failure(spelled, value_text(left), value_text(right), value_text(tolerance)));
}

}  // namespace harness::detail

// The arguments are spelled here, before they reach another macro: a macro among them shows as
// written, not expanded.
#define HARNESS_DETAIL_RELATION_MACRO(on_failure, relation, spelled, ...)                       \
    HARNESS_DETAIL_ASSERTION(                                                                   \
        on_failure, ::harness::detail::relation_verdict<::harness::detail::Relation::relation>( \
                        spelled, __VA_ARGS__))

#define HARNESS_ASSERT_EQ(...) HARNESS_DETAIL_RELATION_MACRO(panic, eq, #__VA_ARGS__, __VA_ARGS__)
#define HARNESS_ASSERT_NE(...) HARNESS_DETAIL_RELATION_MACRO(panic, ne, #__VA_ARGS__, __VA_ARGS__)
#define HARNESS_ASSERT_LT(...) HARNESS_DETAIL_RELATION_MACRO(panic, lt, #__VA_ARGS__, __VA_ARGS__)
#define HARNESS_ASSERT_LE(...) HARNESS_DETAIL_RELATION_MACRO(panic, le, #__VA_ARGS__, __VA_ARGS__)
#define HARNESS_ASSERT_GT(...) HARNESS_DETAIL_RELATION_MACRO(panic, gt, #__VA_ARGS__, __VA_ARGS__)
#define HARNESS_ASSERT_GE(...) HARNESS_DETAIL_RELATION_MACRO(panic, ge, #__VA_ARGS__, __VA_ARGS__)
#define HARNESS_CHECK_EQ(...) HARNESS_DETAIL_RELATION_MACRO(record, eq, #__VA_ARGS__, __VA_ARGS__)
#define HARNESS_CHECK_NE(...) HARNESS_DETAIL_RELATION_MACRO(record, ne, #__VA_ARGS__, __VA_ARGS__)
#define HARNESS_CHECK_LT(...) HARNESS_DETAIL_RELATION_MACRO(record, lt, #__VA_ARGS__, __VA_ARGS__)
#define HARNESS_CHECK_LE(...) HARNESS_DETAIL_RELATION_MACRO(record, le, #__VA_ARGS__, __VA_ARGS__)
#define HARNESS_CHECK_GT(...) HARNESS_DETAIL_RELATION_MACRO(record, gt, #__VA_ARGS__, __VA_ARGS__)
#define HARNESS_CHECK_GE(...) HARNESS_DETAIL_RELATION_MACRO(record, ge, #__VA_ARGS__, __VA_ARGS__)

#define HARNESS_ASSERT_NEAR(...) \
    HARNESS_DETAIL_ASSERTION(panic, ::harness::detail::near_verdict(#__VA_ARGS__, __VA_ARGS__))
#define HARNESS_CHECK_NEAR(...) \
    HARNESS_DETAIL_ASSERTION(record, ::harness::detail::near_verdict(#__VA_ARGS__, __VA_ARGS__))
