#pragma once
// The exception checks of harness/throws.hpp as macros that take the call as written.
//
//   HARNESS_CHECK_THROWS(parse("1.2.3"));                          // any exception
//   HARNESS_CHECK_THROWS_AS(table.at("x"), std::out_of_range);
//   HARNESS_CHECK_THROWS_WITH(parse(""), "empty input");           // what() is exactly this
//   HARNESS_CHECK_THROWS_WITH(parse(""), harness::contains("empty"));
//   HARNESS_CHECK_THROWS_WITH_AS(load("{"), "line 1", const json::error&);
//   HARNESS_CHECK_NOTHROW(parse("1.2"));
//
// and the HARNESS_ASSERT_ forms, which end the test. A failure names the call in backquotes
// where the function forms say "call":
//
//   `table.at("x")` did not throw as expected
//    expected: `std::out_of_range`
//      thrown: nothing
//
// and "exception message of `parse(\"\")` did not match". HARNESS_CHECK_THROWS and
// HARNESS_CHECK_THROWS_WITH expect a std::exception. The expected type comes last, so a
// template comma in it needs no parentheses; it may be a reference, as in a catch clause.

#include <concepts>
#include <string_view>

#include "harness/matcher.hpp"
#include "harness/source_location.hpp"
#include "harness/throws.hpp"

namespace harness::detail {

// A text to match what() exactly, or a matcher of it.
template <class T>
auto message_matcher(const T& expected) {
    if constexpr (std::convertible_to<const T&, std::string_view>)
        return exactly(std::string(std::string_view(expected)));
    else
        return expected;
}

template <class E, class F, class M>
void throws_call(OnFailure on_failure, std::string_view call, F&& body, const M& matcher,
                 SourceLocation location = SourceLocation::current()) {
    if (on_failure == OnFailure::panic)
        static_cast<void>(assert_caught<E>(body, matcher, location, call));
    else
        static_cast<void>(check_caught<E>(body, matcher, location, call));
}

template <class F>
void nothrow_call(OnFailure on_failure, std::string_view call, F&& body,
                  SourceLocation location = SourceLocation::current()) {
    nothing_thrown(on_failure, body, location, call);
}

}  // namespace harness::detail

// `spelled` is the call as written, spelled before it reaches this macro.
#define HARNESS_DETAIL_THROWS(on_failure, spelled, expr, matcher, ...) \
    ::harness::detail::throws_call<__VA_ARGS__>(                       \
        ::harness::detail::OnFailure::on_failure, "`" spelled "`",     \
        [&]() -> decltype(auto) { return expr; }, matcher)

#define HARNESS_CHECK_THROWS(...)                                                              \
    HARNESS_DETAIL_THROWS(record, #__VA_ARGS__, (__VA_ARGS__), ::harness::detail::NoMatcher{}, \
                          ::std::exception)
#define HARNESS_CHECK_THROWS_AS(expr, ...) \
    HARNESS_DETAIL_THROWS(record, #expr, expr, ::harness::detail::NoMatcher{}, __VA_ARGS__)
#define HARNESS_CHECK_THROWS_WITH(expr, text)                                            \
    HARNESS_DETAIL_THROWS(record, #expr, expr, ::harness::detail::message_matcher(text), \
                          ::std::exception)
#define HARNESS_CHECK_THROWS_WITH_AS(expr, text, ...)                                    \
    HARNESS_DETAIL_THROWS(record, #expr, expr, ::harness::detail::message_matcher(text), \
                          __VA_ARGS__)
#define HARNESS_ASSERT_THROWS(...)                                                            \
    HARNESS_DETAIL_THROWS(panic, #__VA_ARGS__, (__VA_ARGS__), ::harness::detail::NoMatcher{}, \
                          ::std::exception)
#define HARNESS_ASSERT_THROWS_AS(expr, ...) \
    HARNESS_DETAIL_THROWS(panic, #expr, expr, ::harness::detail::NoMatcher{}, __VA_ARGS__)
#define HARNESS_ASSERT_THROWS_WITH(expr, text)                                          \
    HARNESS_DETAIL_THROWS(panic, #expr, expr, ::harness::detail::message_matcher(text), \
                          ::std::exception)
#define HARNESS_ASSERT_THROWS_WITH_AS(expr, text, ...) \
    HARNESS_DETAIL_THROWS(panic, #expr, expr, ::harness::detail::message_matcher(text), __VA_ARGS__)

#define HARNESS_CHECK_NOTHROW(...)                                                              \
    ::harness::detail::nothrow_call(::harness::detail::OnFailure::record, "`" #__VA_ARGS__ "`", \
                                    [&]() -> decltype(auto) { return __VA_ARGS__; })
#define HARNESS_ASSERT_NOTHROW(...)                                                            \
    ::harness::detail::nothrow_call(::harness::detail::OnFailure::panic, "`" #__VA_ARGS__ "`", \
                                    [&]() -> decltype(auto) { return __VA_ARGS__; })
