#pragma once
// Checking that a call throws an exception of a given type, or none.
//
//   auto error = harness::assert_throws<std::out_of_range>([&] { table.at("x"); });
//   harness::check_throws<std::invalid_argument>([] { parse("1.2.3"); },
//                                                harness::exactly("two dots in 1.2.3"));
//   harness::assert_throws<json::error>([] { load("{"); }, harness::contains("line 1"));
//   harness::assert_nothrow([] { parse("1.2"); });
//   harness::check_nothrow([] { parse("1.3"); });
//
// `body` runs on the calling thread. It passes when it throws an E or a type derived from E
// (and, with a matcher, when the matcher accepts its what()). The assert_ forms end the test on
// a failure; the check_ forms record it and go on. A failure is located at the caller's line:
//
//   call did not throw as expected             call threw an exception of another type
//    expected: `std::out_of_range`              expected: `std::out_of_range`
//    matching: exactly "no key x"                  thrown: `std::invalid_argument`
//      thrown: nothing                            message: "stoi"
//
//   exception message did not match            call threw an exception where none was expected
//    expected: `std::out_of_range`                 thrown: `std::runtime_error`
//    matching: exactly "no key x"                 message: "disk full"
//      thrown: `std::out_of_range`
//     message: "no key y"
//
// (" matching:" only with a matcher, "  message:" only for a std::exception). A panic inside
// `body` (a failed assertion) is no exception of any type: it goes on to end the test as usual.
//
// assert_throws returns a copy of the exception caught, and check_throws a std::optional of it,
// empty when none of type E was thrown; both return nothing when E cannot be copied.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include "harness/source_location.hpp"

#include "harness/check.hpp"
#include "harness/matcher.hpp"
#include "harness/value_text.hpp"

namespace harness {
namespace detail {

// The failures of the checks above. REQUIRES: the last two are called inside a catch block;
// they rethrow a panic or a skip, which ends the test as such.
// `call` names the call that was checked: "call", or the expression of a macro in backquotes.
void thrown_nothing(OnFailure on_failure, std::string_view call, std::string_view expected_type,
                    const std::optional<std::string>& matching, SourceLocation location);
void threw_another_type(OnFailure on_failure, std::string_view call, std::string_view expected_type,
                        const std::optional<std::string>& matching, SourceLocation location);
void message_did_not_match(OnFailure on_failure, std::string_view call,
                           std::string_view expected_type, const std::string& matching,
                           std::string_view message, SourceLocation location);
void threw_unexpectedly(OnFailure on_failure, std::string_view call, SourceLocation location);

inline constexpr std::string_view kCallOfAFunction = "call";

template <class E>
inline constexpr bool is_kept_v = std::is_copy_constructible_v<E>;

// What the checks hand back: an E, or nothing at all when E cannot be copied.
struct NotKept {};
template <class E>
using Kept = std::conditional_t<is_kept_v<E>, E, NotKept>;

struct NoMatcher {};

template <class E, class F, class M>
std::optional<Kept<E>> caught(OnFailure on_failure, std::string_view call, F& body,
                              const M& matcher, SourceLocation location) {
    constexpr bool has_matcher = !std::is_same_v<M, NoMatcher>;
    const auto matching = [&]() -> std::optional<std::string> {
        if constexpr (has_matcher) return matcher.describe();
        return std::nullopt;
    };
    try {
        static_cast<void>(body());
    } catch (const E& error) {
        if constexpr (has_matcher) {
            const std::string_view message = error.what();
            if (!matcher.matches(message))
                message_did_not_match(on_failure, call, type_name<E>(), matcher.describe(), message,
                                      location);
        }
        if constexpr (is_kept_v<E>)
            return error;
        else
            return NotKept{};
    } catch (...) {
        threw_another_type(on_failure, call, type_name<E>(), matching(), location);
        return std::nullopt;
    }
    thrown_nothing(on_failure, call, type_name<E>(), matching(), location);
    return std::nullopt;
}

// E may be written as a reference (`const E&`), as a catch clause names it.
template <class E, class F, class M>
auto assert_caught(F& body, const M& matcher, SourceLocation location,
                   std::string_view call = kCallOfAFunction) {
    using Caught = std::remove_cvref_t<E>;
    std::optional<Kept<Caught>> error =
        caught<Caught>(OnFailure::panic, call, body, matcher, location);
    if constexpr (is_kept_v<Caught>) return std::move(*error);
}

template <class E, class F, class M>
auto check_caught(F& body, const M& matcher, SourceLocation location,
                  std::string_view call = kCallOfAFunction) {
    using Caught = std::remove_cvref_t<E>;
    std::optional<Kept<Caught>> error =
        caught<Caught>(OnFailure::record, call, body, matcher, location);
    if constexpr (is_kept_v<Caught>) return error;
}

template <class F>
void nothing_thrown(OnFailure on_failure, F& body, SourceLocation location,
                    std::string_view call = kCallOfAFunction) {
    try {
        static_cast<void>(body());
    } catch (...) {
        threw_unexpectedly(on_failure, call, location);
    }
}

}  // namespace detail

template <class E, class F>
auto assert_throws(F&& body, SourceLocation location = SourceLocation::current()) {
    return detail::assert_caught<E>(body, detail::NoMatcher{}, location);
}

template <class E, class F, class M>
requires MatcherFor<M, std::string_view>
auto assert_throws(F&& body, const M& matcher,
                   SourceLocation location = SourceLocation::current()) {
    return detail::assert_caught<E>(body, matcher, location);
}

template <class E, class F>
auto check_throws(F&& body, SourceLocation location = SourceLocation::current()) {
    return detail::check_caught<E>(body, detail::NoMatcher{}, location);
}

template <class E, class F, class M>
requires MatcherFor<M, std::string_view>
auto check_throws(F&& body, const M& matcher, SourceLocation location = SourceLocation::current()) {
    return detail::check_caught<E>(body, matcher, location);
}

template <class F>
void assert_nothrow(F&& body, SourceLocation location = SourceLocation::current()) {
    detail::nothing_thrown(detail::OnFailure::panic, body, location);
}

template <class F>
void check_nothrow(F&& body, SourceLocation location = SourceLocation::current()) {
    detail::nothing_thrown(detail::OnFailure::record, body, location);
}

}  // namespace harness
