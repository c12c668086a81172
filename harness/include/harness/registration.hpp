#pragma once
// Declaring tests and benchmarks; HARNESS_MAIN() runs every declared one.
//
//   HARNESS_TEST(adds_up) { harness::assert_eq(1 + 1, 2); }
//   HARNESS_TEST(needs_network, .ignore = true, .ignore_message = "no network in CI") { ... }
//   HARNESS_TEST(rejects_empty, .should_panic = harness::should_panic("empty")) { ... }
//   HARNESS_TEST(talks_to_tool, .kind = harness::TestKind::integration) { ... }
//   HARNESS_TEST(splits, .module = "parser") { ... }   // registered as "parser::splits"
//   HARNESS_TEST(three_way, .name = "comparison: 3-way") { ... }  // registered by that name
//   HARNESS_BENCH(parse_sum, bencher) { bencher.iter([] { return parse("1 + 2"); }); }
//   HARNESS_MAIN()
//
// The options are designated initialisers of TestOptions, in its declaration order. Each macro
// defines the function and registers its descriptor before main() starts, through a static
// object. The descriptor's span is the name's: the line is the macro's, and the column assumes
// the name follows "HARNESS_TEST(" (or "HARNESS_BENCH(") directly, without a space between
// them; source_path is the file as the compiler names it, which the build makes relative to
// the project's root. Two declarations of one name in one file (in two modules, say) are two
// tests: each one's functions are members of a struct of its own.

#include <cstddef>
#include <optional>
#include <string_view>
#include "harness/source_location.hpp"

#include "harness/bencher.hpp"
#include "harness/descriptor.hpp"
#include "harness/main.hpp"
#include "harness/unique_identifier.hpp"

namespace harness {

struct TestOptions {
    // The test's name in every report, filter and CTest, in place of the identifier: any text
    // ("comparison: 3-way"). Empty: the identifier.
    std::string_view name{};
    // "[fast][db]": words in brackets, for HARNESS_TAGS, the listing and CTest's LABELS.
    std::string_view tags{};
    bool ignore = false;
    std::optional<std::string_view> ignore_message{};
    ShouldPanic should_panic{};
    TestKind kind = TestKind::unit;
    // When set, the registered name is "{module}::{name}", as reports that split a name into
    // class and case expect.
    std::string_view module{};
    // Never runs at the same time as another test: for tests that share state or fixed paths.
    bool serial = false;
    // A failure (a check, an assertion, a panic) is reported and fails nothing.
    bool may_fail = false;
    // The test passes only when it fails, whichever way.
    bool should_fail = false;
};

// Every declared test and benchmark, ascending by name in byte order. The descriptors live
// for the whole process. REQUIRES: called after static initialisation (from main() on).
TestList registered_tests();

namespace detail {

// What a declaration names: `name` as written, within `scope` (a fixture; may be empty), for
// one type of a templated test `type_argument` between angle brackets, and for one row of a
// table `case_name` after a "/". Registered as
// "[{module}::][{scope}::]{name}[<{type_argument}>][/{case_name}]", with the options' display
// name in place of `name` when they have one.
struct DeclaredName {
    std::string_view name;
    std::string_view scope{};
    std::optional<std::string_view> case_name{};
    std::optional<std::string_view> type_argument{};
};

// How a declaring macro is spelled around the name, so that the name's column can be found
// from the location the compiler gives: g++ places a location taken inside a macro at the
// invocation's first token, clang at its closing parenthesis.
struct MacroSpelling {
    std::size_t prefix_length;  // of what precedes the name ("HARNESS_TEST(", ...)
    std::size_t tail_length;    // of ", {the other arguments}" as the preprocessor spells them
#if defined(__clang__)
    bool located_at_end = true;
#else
    bool located_at_end = false;
#endif
};

// Registers one test declared by a macro spelled as `spelling` says.
void register_test(const DeclaredName& declared, const TestOptions& options, TestFn test_fn,
                   MacroSpelling spelling, SourceLocation location);

// Registers one declaration.
struct TestRegistrar {
    TestRegistrar(std::string_view name, const TestOptions& options, TestFn test_fn,
                  MacroSpelling spelling, SourceLocation location = SourceLocation::current());
    TestRegistrar(const DeclaredName& declared, const TestOptions& options, TestFn test_fn,
                  MacroSpelling spelling, SourceLocation location);
};

}  // namespace detail
}  // namespace harness

// The name's stringizing `#name` opens a line of its own, which the formatter would take for a
// directive; the definitions are laid out by hand. A linter's findings that a test file cannot
// silence (functions with internal linkage outside an anonymous namespace, a static object whose
// constructor may throw before main) are silenced on the lines that would report them. The
// declaring macros hand their spelling (`tail`, stringized where the user wrote it) to the
// macros that define the test.
// clang-format off
#define HARNESS_DETAIL_REGISTER(registrar, name, fn, prefix, tail, ...)                         \
    static const ::harness::detail::TestRegistrar registrar{ /* NOLINT(cert-err58-cpp) */        \
        #name, ::harness::TestOptions{__VA_OPT__(__VA_ARGS__)}, fn,                             \
        ::harness::detail::MacroSpelling{sizeof(prefix) - 1, sizeof("" tail) - 1},             \
        ::harness::SourceLocation::current()}

// `scope` is a struct of the declaration's own, named after a number no other declaration
// shares: its functions keep the test's name (harness_test_body_{name}, which a debugger can
// break on) and never clash with another declaration of that name in the same file.
#define HARNESS_DETAIL_TEST(name, scope, tail, ...)                                             \
    namespace {                                                                                 \
    struct scope {                                                                              \
        static void harness_test_body_##name();                                                 \
        static ::harness::TestResult harness_test_fn_##name() {                                 \
            harness_test_body_##name();                                                         \
            return std::nullopt;                                                                \
        }                                                                                       \
    };                                                                                          \
    }                                                                                           \
    HARNESS_DETAIL_REGISTER(HARNESS_DETAIL_CAT(scope, _registrar), name,                        \
        ::harness::TestFn::plain(&scope::harness_test_fn_##name), "HARNESS_TEST(", tail,        \
        __VA_ARGS__);                                                                           \
    void scope::harness_test_body_##name()

#define HARNESS_DETAIL_BENCH(name, bencher, scope)                                              \
    namespace {                                                                                 \
    struct scope {                                                                              \
        static void harness_bench_body_##name(::harness::Bencher& bencher);                     \
        static ::harness::TestResult harness_bench_fn_##name(::harness::Bencher& bencher) {     \
            harness_bench_body_##name(bencher);                                                 \
            return std::nullopt;                                                                \
        }                                                                                       \
    };                                                                                          \
    }                                                                                           \
    HARNESS_DETAIL_REGISTER(HARNESS_DETAIL_CAT(scope, _registrar), name,                        \
        ::harness::TestFn::bench(&scope::harness_bench_fn_##name), "HARNESS_BENCH(",            \
        ", " #bencher);                                                                         \
    void scope::harness_bench_body_##name(::harness::Bencher& bencher)
// clang-format on

#define HARNESS_TEST(name, ...)                                              \
    HARNESS_DETAIL_TEST(name, HARNESS_DETAIL_UNIQUE(harness_test_##name##_), \
                        __VA_OPT__(", " #__VA_ARGS__), __VA_ARGS__)

#define HARNESS_BENCH(name, bencher) \
    HARNESS_DETAIL_BENCH(name, bencher, HARNESS_DETAIL_UNIQUE(harness_bench_##name##_))

#define HARNESS_MAIN()                           \
    int main(int argc, char** argv) {            \
        return ::harness::test_main(argc, argv); \
    }
