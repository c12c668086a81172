#pragma once
// The record of one registered test and the list the harness entry receives.
//
// Descriptors are constants: every text is a view of static storage, so a copy
// (as selection makes when it clears `ignore`) is cheap and never dangles.
//
//   static constexpr harness::TestDescriptor kMine{
//       .name = "my_test", .source_path = "tests/mine.cpp", .start_line = 3, ...,
//       .test_fn = harness::TestFn::plain(&my_test)};

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace harness {

class Bencher;

enum class TestKind { unit, integration, doctest, unknown };

// Whether a test passes only by panicking, and which text the panic must contain.
struct ShouldPanic {
    enum class Mode { no, yes, yes_with_message };
    Mode mode = Mode::no;
    std::string_view expected{};  // meaningful only for yes_with_message

    constexpr bool wanted() const { return mode != Mode::no; }
};

constexpr ShouldPanic should_panic() {
    return {ShouldPanic::Mode::yes, {}};
}
constexpr ShouldPanic should_panic(std::string_view expected) {
    return {ShouldPanic::Mode::yes_with_message, expected};
}

// A plain test returns nothing on success or a failure text; failing by panic is the norm.
using TestResult = std::optional<std::string>;
using PlainTestFn = TestResult (*)();
using BenchTestFn = TestResult (*)(Bencher&);
// One row of a table of cases: the function is called with the row's index.
using CaseTestFn = TestResult (*)(std::size_t);

struct TestFn {
    PlainTestFn plain_fn = nullptr;
    BenchTestFn bench_fn = nullptr;
    CaseTestFn case_fn = nullptr;
    std::size_t case_index = 0;  // meaningful only with case_fn

    static constexpr TestFn plain(PlainTestFn fn) { return {.plain_fn = fn}; }
    static constexpr TestFn bench(BenchTestFn fn) { return {.bench_fn = fn}; }
    static constexpr TestFn table_case(CaseTestFn fn, std::size_t index) {
        return {.case_fn = fn, .case_index = index};
    }
    constexpr bool is_bench() const { return bench_fn != nullptr; }
};

struct TestDescriptor {
    std::string_view name{};
    bool ignore = false;
    std::optional<std::string_view> ignore_message{};
    std::string_view source_path{};
    std::size_t start_line = 0;
    std::size_t start_col = 0;
    std::size_t end_line = 0;
    std::size_t end_col = 0;
    ShouldPanic should_panic{};
    bool compile_fail = false;
    bool compile_only = false;
    TestKind test_kind = TestKind::unit;
    TestFn test_fn{};
    // Never runs at the same time as another test.
    bool serial = false;
    // A failure shows as a skip: the run does not fail by it.
    bool may_fail = false;
    // Passes only when it fails, whichever way.
    bool should_fail = false;
    // "[fast][db]", or empty.
    std::string_view tags{};
};

// Ascending by name in byte order; the harness keeps this order and never sorts.
using TestList = std::span<const TestDescriptor* const>;

}  // namespace harness
