#pragma once
// Tests that share a fixture: a fresh one for every test, made on the test's thread before the
// body and destroyed after it, also when the test fails, panics or skips.
//
//   class Table {
//     protected:
//       Table() : db_(open_db(harness::test_temp_dir())) {}
//       Database db_;
//   };
//
//   HARNESS_TEST_F(Table, finds_a_written_key) {   // registered as "Table::finds_a_written_key"
//       db_.put("k", "v");
//       harness::check_eq(db_.get("k"), "v");
//   }
//   HARNESS_TEST_F(Table, compacts, .serial = true) { ... }
//
// The fixture is a default-constructible class named by a plain identifier; the body is a
// member function of a class derived from it, so it reaches the fixture's protected members.
// The options are those of HARNESS_TEST; `.module` goes before the fixture's name. The
// descriptor's column assumes "HARNESS_TEST_F(Fixture, name": one space after the comma.

#include <optional>
#include "harness/source_location.hpp"

#include "harness/registration.hpp"

#define HARNESS_TEST_F(fixture, test, ...)                                                        \
    HARNESS_DETAIL_TEST_F(fixture, test,                                                          \
                          HARNESS_DETAIL_CAT(harness_fixture_##fixture##_##test##_, __COUNTER__), \
                          __VA_OPT__(", " #__VA_ARGS__), __VA_ARGS__)

// `derived` is the test's own class, named after a number no other declaration shares. The
// registrar line is laid out by hand: it carries the linter's silencing.
// clang-format off
#define HARNESS_DETAIL_TEST_F(fixture, test, derived, tail, ...)                      \
    namespace {                                                                       \
    struct derived final : fixture {                                                  \
        void harness_test_body();                                                     \
        static ::harness::TestResult harness_test_fn() {                              \
            derived test_fixture;                                                     \
            test_fixture.harness_test_body();                                         \
            return std::nullopt;                                                      \
        }                                                                             \
    };                                                                                \
    const ::harness::detail::TestRegistrar HARNESS_DETAIL_CAT(derived, _registrar){ /* NOLINT(cert-err58-cpp) */ \
        ::harness::detail::DeclaredName{.name = #test, .scope = #fixture},            \
        ::harness::TestOptions{__VA_OPT__(__VA_ARGS__)},                              \
        ::harness::TestFn::plain(&derived::harness_test_fn),                          \
        ::harness::detail::MacroSpelling{sizeof("HARNESS_TEST_F(" #fixture ", ") - 1, \
                                         sizeof("" tail) - 1},                        \
        ::harness::SourceLocation::current()};                                        \
    }                                                                                 \
    void derived::harness_test_body()
// clang-format on
