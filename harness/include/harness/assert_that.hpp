#pragma once
// Assertions through matchers: the value, and what a matcher expects of it.
//
//   harness::assert_that(reply, harness::starts_with("200 "));
//   harness::check_that(keys, harness::elements_are("a", "b"), "after the merge");
//   HARNESS_ASSERT_THAT(db.keys(), harness::each(harness::starts_with("k")));
//   HARNESS_CHECK_THAT(status, harness::is_true()) << "while writing " << path;
//
// A failure shows the value and the matcher's description:
//   assertion `reply matches expected` failed
//      value: "404 not found"
//   expected: starts with "200 "
// where the function forms write `value` and the macros the value's expression as written.
// assert_that and HARNESS_ASSERT_THAT panic; check_that and HARNESS_CHECK_THAT record a failed
// check and go on. Any type with `matches` and `describe` is a matcher (harness/matcher.hpp).

#include <optional>
#include <string>
#include <string_view>

#include "harness/matcher.hpp"
#include "harness/source_location.hpp"
#include "harness/streamed_message.hpp"
#include "harness/value_text.hpp"

namespace harness {
namespace detail {

// "assertion `{expression} matches expected` failed" with the value and the description.
Failure matcher_failure(std::string expression, std::string value, std::string description);

// The expression of the value: the first of the two arguments a macro spelled.
std::string matched_expression(std::string_view spelled);

template <class V, class M>
requires MatcherFor<M, V> Verdict that_verdict(std::string_view spelled, const V& value,
                                               const M& matcher) {
    if (matcher.matches(value)) return Verdict::held();
    return Verdict(matcher_failure(matched_expression(spelled), value_text(value),
                                   std::string(matcher.describe())));
}

template <class V, class M>
void match_or_fail(OnFailure on_failure, const V& value, const M& matcher,
                   std::optional<std::string_view> message, SourceLocation location) {
    if (matcher.matches(value)) return;
    Failure failure = matcher_failure("value", value_text(value), std::string(matcher.describe()));
    if (message) failure.message = std::string(*message);
    fail(on_failure, failure_text(std::move(failure), {}), location);
}

}  // namespace detail

template <class V, class M>
requires MatcherFor<M, V>
void assert_that(const V& value, const M& matcher,
                 std::optional<std::string_view> message = std::nullopt,
                 SourceLocation location = SourceLocation::current()) {
    detail::match_or_fail(detail::OnFailure::panic, value, matcher, message, location);
}

template <class V, class M>
requires MatcherFor<M, V>
void check_that(const V& value, const M& matcher,
                std::optional<std::string_view> message = std::nullopt,
                SourceLocation location = SourceLocation::current()) {
    detail::match_or_fail(detail::OnFailure::record, value, matcher, message, location);
}

}  // namespace harness

#define HARNESS_ASSERT_THAT(...) \
    HARNESS_DETAIL_ASSERTION(panic, ::harness::detail::that_verdict(#__VA_ARGS__, __VA_ARGS__))
#define HARNESS_CHECK_THAT(...) \
    HARNESS_DETAIL_ASSERTION(record, ::harness::detail::that_verdict(#__VA_ARGS__, __VA_ARGS__))
