#pragma once
// Templated tests: one declaration over a list of types, one test per type.
//
//   HARNESS_TEST_T(round_trips, T, (int, long, std::string)) {
//       const T value{};
//       harness::check_eq(decode<T>(encode(value)), value);
//   }
//   // registers "round_trips<int>", "round_trips<long>" and "round_trips<std::string>"
//
// The body is a function template over the type named by the second argument; the list is
// parenthesized, and each type is named in the test's name as it is written there. Each type's
// test is a test of its own in every report, the listing and CTest discovery, with the options
// given (those of HARNESS_TEST) and the declaration's place.

#include <cstddef>
#include <optional>
#include <string_view>
#include "harness/source_location.hpp"

#include "harness/registration.hpp"

namespace harness::detail {

// Registers `count` tests, one per function of `test_fns`, each named after the spelling of its
// type in `list` (the parenthesized list of types as the macro received it), or after its index
// when the list cannot be split into `count` types.
void register_typed_tests(std::string_view name, std::string_view list, const TestFn* test_fns,
                          std::size_t count, const TestOptions& options, MacroSpelling spelling,
                          SourceLocation location);

// Registers `Runner::run<T>` once for each of `Types`.
template <class Runner, class... Types>
struct TypedRegistrar {
    TypedRegistrar(std::string_view name, std::string_view list, const TestOptions& options,
                   MacroSpelling spelling, SourceLocation location) {
        if constexpr (sizeof...(Types) > 0) {
            const TestFn test_fns[] = {TestFn::plain(&Runner::template run<Types>)...};
            register_typed_tests(name, list, test_fns, sizeof...(Types), options, spelling,
                                 location);
        }
    }
};

}  // namespace harness::detail

#define HARNESS_DETAIL_UNPARENTHESIZED(...) __VA_ARGS__

#define HARNESS_TEST_T(name, type, types, ...)                                               \
    HARNESS_DETAIL_TEST_T(name, type, types, HARNESS_DETAIL_UNIQUE(harness_typed_##name##_), \
                          ", " #type ", " #types __VA_OPT__(", " #__VA_ARGS__), __VA_ARGS__)

// `runner` is the test's own class, named after a number no other declaration shares.
#define HARNESS_DETAIL_TEST_T(name, type, types, runner, tail, ...)                            \
    namespace {                                                                                \
    struct runner {                                                                            \
        template <class type>                                                                  \
        static void body();                                                                    \
        template <class type>                                                                  \
        static ::harness::TestResult run() {                                                   \
            body<type>();                                                                      \
            return std::nullopt;                                                               \
        }                                                                                      \
    };                                                                                         \
    const ::harness::detail::TypedRegistrar<runner, HARNESS_DETAIL_UNPARENTHESIZED types>      \
        HARNESS_DETAIL_CAT(runner, _registrar){                                                \
            #name, #types, ::harness::TestOptions{__VA_OPT__(__VA_ARGS__)},                    \
            ::harness::detail::MacroSpelling{sizeof("HARNESS_TEST_T(") - 1, sizeof(tail) - 1}, \
            ::harness::SourceLocation::current()};                                             \
    }                                                                                          \
    template <class type>                                                                      \
    void runner::body()
