#pragma once
// A small registered list for the selection tests: a benchmark, ignored tests, should-panic
// tests and plain ones, sorted by name as the registry hands them over.

#include <array>
#include <string>
#include <vector>

#include "core/test_entry.hpp"
#include "harness/descriptor.hpp"

namespace harness::test_support {

inline TestResult passing_test() {
    return std::nullopt;
}
inline TestResult passing_bench(Bencher&) {
    return std::nullopt;
}

inline constexpr TestDescriptor kAlphaBench{.name = "alpha_bench",
                                            .test_fn = TestFn::bench(&passing_bench)};
inline constexpr TestDescriptor kBeta{
    .name = "beta", .ignore = true, .test_fn = TestFn::plain(&passing_test)};
inline constexpr TestDescriptor kBetaShouldPanic{.name = "beta_should_panic",
                                                 .should_panic = should_panic(),
                                                 .test_fn = TestFn::plain(&passing_test)};
inline constexpr TestDescriptor kGamma{.name = "gamma",
                                       .ignore = true,
                                       .should_panic = should_panic("boom"),
                                       .test_fn = TestFn::plain(&passing_test)};
inline constexpr TestDescriptor kGammaDelta{.name = "gamma_delta",
                                            .test_fn = TestFn::plain(&passing_test)};
inline constexpr TestDescriptor kZetaBench{.name = "zeta_bench",
                                           .test_fn = TestFn::bench(&passing_bench)};

inline constexpr std::array<const TestDescriptor*, 6> kSampleTests{
    &kAlphaBench, &kBeta, &kBetaShouldPanic, &kGamma, &kGammaDelta, &kZetaBench};

// "name" per entry, with "(ignored)" when its ignore flag is set and "(bench)" for a
// benchmark function, joined by spaces.
inline std::string describe(const std::vector<TestEntry>& entries) {
    std::string text;
    for (const TestEntry& entry : entries) {
        if (!text.empty()) text += ' ';
        text += entry.desc.name;
        if (entry.desc.ignore) text += "(ignored)";
        if (entry.kind == EntryKind::bench) text += "(bench)";
        if (entry.kind == EntryKind::bench_as_test) text += "(bench_as_test)";
    }
    return text;
}

}  // namespace harness::test_support
