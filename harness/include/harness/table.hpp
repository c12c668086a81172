#pragma once
// Parameterised tests: one declaration, a table of rows, and one test per row.
//
//   struct Codec {
//       std::string_view name;   // the row's name in the test's name
//       int level;
//   };
//   const Codec kCodecs[] = {{"snappy", 1}, {"zstd", 3}};
//
//   HARNESS_TEST_P(compression, kCodecs, codec, .module = "table") {
//       harness::check_le(compress(kText, codec.level).size(), kText.size());
//   }
//   // registers "table::compression/snappy" and "table::compression/zstd"
//
// The table is any range with a begin() and an end() (an array, a std::array, a std::vector)
// defined before the declaration in the same file; the body receives one row as a const
// reference named by the third argument. A row is named by its `name` member when it has one,
// else by its own text when it is one (a table of strings), else by its index; an empty name
// is replaced by the index. Each row's test has the options given, and the declaration's place.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include "harness/source_location.hpp"

#include "harness/registration.hpp"

namespace harness::detail {

template <class Table>
using TableRow = std::remove_cvref_t<decltype(*std::begin(std::declval<const Table&>()))>;

template <class Row>
std::string case_name_of(const Row& row, std::size_t index) {
    std::string name;
    if constexpr (requires { std::string_view(row.name); }) {
        name = std::string_view(row.name);
    } else if constexpr (std::is_pointer_v<Row> && std::is_convertible_v<Row, std::string_view>) {
        if (row != nullptr) name = std::string_view(row);
    } else if constexpr (std::is_convertible_v<const Row&, std::string_view>) {
        name = std::string_view(row);
    }
    return name.empty() ? std::to_string(index) : name;
}

// The row of `table` at `index`, which the registrar found there.
template <class Table>
decltype(auto) row_at(const Table& table, std::size_t index) {
    auto row = std::begin(table);
    if constexpr (requires { row += (row - row); }) {
        row += static_cast<decltype(row - row)>(index);
    } else {
        for (; index > 0; --index) ++row;
    }
    return *row;
}

// Registers one test per row of `table`, each calling `case_fn` with its row's index.
struct TableRegistrar {
    template <class Table>
    TableRegistrar(std::string_view name, const TestOptions& options, const Table& table,
                   CaseTestFn case_fn, MacroSpelling spelling, SourceLocation location)
        : TableRegistrar(DeclaredName{.name = name}, options, table, case_fn, spelling, location) {}

    // `declared.case_name` is left out: each row gives its own.
    template <class Table>
    TableRegistrar(const DeclaredName& declared, const TestOptions& options, const Table& table,
                   CaseTestFn case_fn, MacroSpelling spelling, SourceLocation location) {
        std::size_t index = 0;
        for (const auto& row : table) {
            const std::string case_name = case_name_of(row, index);
            register_test({.name = declared.name, .scope = declared.scope, .case_name = case_name},
                          options, TestFn::table_case(case_fn, index), spelling, location);
            ++index;
        }
    }
};

}  // namespace harness::detail

#define HARNESS_TEST_P(name, table, row, ...)                                              \
    HARNESS_DETAIL_TEST_P(name, table, row, HARNESS_DETAIL_UNIQUE(harness_test_##name##_), \
                          ", " #table ", " #row __VA_OPT__(", " #__VA_ARGS__), __VA_ARGS__)

// `scope` is a struct of the declaration's own, as in registration.hpp. Laid out by hand: the
// line that a linter would report carries its silencing.
// clang-format off
#define HARNESS_DETAIL_TEST_P(name, table, row, scope, tail, ...)                                  \
    namespace {                                                                                    \
    struct scope {                                                                                 \
        static void harness_test_body_##name(const ::harness::detail::TableRow<decltype(table)>&); \
        static ::harness::TestResult harness_test_case_##name(::std::size_t index) {               \
            harness_test_body_##name(::harness::detail::row_at(table, index));                     \
            return std::nullopt;                                                                   \
        }                                                                                          \
    };                                                                                             \
    }                                                                                              \
    static const ::harness::detail::TableRegistrar HARNESS_DETAIL_CAT(scope, _registrar){ /* NOLINT(cert-err58-cpp) */ \
        #name,                                                                                     \
        ::harness::TestOptions{__VA_OPT__(__VA_ARGS__)},                                           \
        table,                                                                                     \
        &scope::harness_test_case_##name,                                                          \
        ::harness::detail::MacroSpelling{sizeof("HARNESS_TEST_P(") - 1, sizeof(tail) - 1},         \
        ::harness::SourceLocation::current()};                                                     \
    void scope::harness_test_body_##name(const ::harness::detail::TableRow<decltype(table)>& row)
// clang-format on
