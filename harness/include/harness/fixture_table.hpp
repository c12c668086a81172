#pragma once
// A table over a fixture: one test per row, each with a fresh fixture.
//
//   class Store {
//     protected:
//       Database db_{harness::test_temp_dir()};
//   };
//   struct Size {
//       std::string_view name;
//       std::size_t bytes;
//   };
//   const Size kSizes[] = {{"empty", 0}, {"page", 4096}};
//
//   HARNESS_TEST_FP(Store, keeps_a_value, kSizes, size) {  // Store::keeps_a_value/empty, ...
//       db_.put("k", std::string(size.bytes, 'x'));
//       HARNESS_CHECK_EQ(db_.get("k").size(), size.bytes);
//   }
//
// The fixture is as for HARNESS_TEST_F (default-constructible, named by a plain identifier, made
// on the test's thread before the body and destroyed after it), the table and its rows as for
// HARNESS_TEST_P. The options are those of HARNESS_TEST. The descriptor's column assumes
// "HARNESS_TEST_FP(Fixture, name": one space after the comma.

#include <cstddef>
#include <optional>

#include "harness/registration.hpp"
#include "harness/source_location.hpp"
#include "harness/table.hpp"

// Names made of the fixture, the test and the line, so that the same pair declared in two
// modules of one file stays two tests.
#define HARNESS_DETAIL_FP_JOIN(a, b) a##b
#define HARNESS_DETAIL_FP_NAME(prefix, line) HARNESS_DETAIL_FP_JOIN(prefix, line)
#define HARNESS_DETAIL_FP_CLASS(fixture, test) \
    HARNESS_DETAIL_FP_NAME(harness_fixture_table_##fixture##_##test##_, __LINE__)

// Laid out by hand: the registrar's line carries a linter's silencing, as in registration.hpp.
// clang-format off
#define HARNESS_TEST_FP(fixture, test, table, row, ...)                                    \
    namespace {                                                                            \
    struct HARNESS_DETAIL_FP_CLASS(fixture, test) final : fixture {                        \
        void harness_test_body(const ::harness::detail::TableRow<decltype(table)>& row);   \
        static ::harness::TestResult harness_run_case(::std::size_t index) {               \
            HARNESS_DETAIL_FP_CLASS(fixture, test) test_fixture;                           \
            test_fixture.harness_test_body(::harness::detail::row_at(table, index));       \
            return std::nullopt;                                                           \
        }                                                                                  \
    };                                                                                     \
    const ::harness::detail::TableRegistrar HARNESS_DETAIL_FP_NAME( /* NOLINT(cert-err58-cpp) */ \
        harness_registrar_##fixture##_##test##_, __LINE__){                                \
        ::harness::detail::DeclaredName{.name = #test, .scope = #fixture},                 \
        ::harness::TestOptions{__VA_OPT__(__VA_ARGS__)},                                   \
        table,                                                                             \
        &HARNESS_DETAIL_FP_CLASS(fixture, test)::harness_run_case,                         \
        ::harness::detail::MacroSpelling{                                                  \
            sizeof("HARNESS_TEST_FP(" #fixture ", ") - 1,                                  \
            sizeof(", " #table ", " #row __VA_OPT__(", " #__VA_ARGS__)) - 1},              \
        ::harness::SourceLocation::current()};                                             \
    }                                                                                      \
    void HARNESS_DETAIL_FP_CLASS(fixture, test)::harness_test_body(                        \
        const ::harness::detail::TableRow<decltype(table)>& row)
// clang-format on
