/*
 * Checks name matching by itself and then the selection built on it. Selection is tested with a
 * table: each row changes a fresh set of options, runs them over the shared sample list and
 * compares the result as one line of names and marks, so both membership and order count. A last
 * test looks at the copied entries directly.
 */
#include "selection/select.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "selection/name_match.hpp"
#include "selection/sample_list_for_tests.hpp"

namespace harness {
namespace {

using test_support::describe;
using test_support::kSampleTests;

TEST(NameMatch, ExactOrSubstringByteForByte) {
    struct Case {
        std::string_view name, pattern;
        bool exact, matches;
    };
    // The last two rows differ in one byte: C3 A9 is a small e with an acute accent and C3 89 its
    // capital, so no case folding takes place beyond ASCII either.
    const std::vector<Case> cases{
        {"stream_and_hook_check_deliver_exactly_once", "exactly", false, true},
        {"stream_and_hook_check_deliver_exactly_once", "exactly", true, false},
        {"stream_and_hook_check_deliver_exactly_once", "stream_and_hook_check_deliver_exactly_once",
         true, true},
        {"stream_and_hook_check_deliver_exactly_once", "EXACTLY", false, false},
        {"abc", "", false, true},
        {"abc", "", true, false},
        {"", "", true, true},
        {"caf\xC3\xA9", "\xC3\xA9", false, true},
        {"caf\xC3\xA9", "\xC3\x89", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name_matches(c.name, c.pattern, c.exact), c.matches)
            << c.name << " / " << c.pattern << (c.exact ? " exact" : "");
}

struct SelectCase {
    std::string what;
    // Applied to default options, so a row states only what it changes.
    std::function<void(RunOptions&)> set;
    std::string selected;
};

TEST(SelectTests, AppliesFiltersSkipsShouldPanicAndIgnoredModesInListOrder) {
    const std::vector<SelectCase> cases{
        {"defaults", [](RunOptions&) {},
         "alpha_bench(bench) beta(ignored) beta_should_panic gamma(ignored) gamma_delta "
         "zeta_bench(bench)"},
        {"substring filter", [](RunOptions& o) { o.filters = {"gamma"}; },
         "gamma(ignored) gamma_delta"},
        {"any filter suffices",
         [](RunOptions& o) {
             // The first pattern matches nothing and must not prevent the second from selecting
             // gamma_delta.
             o.filters = {"nomatch", "delta"};
         },
         "gamma_delta"},
        {"empty filter", [](RunOptions& o) { o.filters = {""}; },
         "alpha_bench(bench) beta(ignored) beta_should_panic gamma(ignored) gamma_delta "
         "zeta_bench(bench)"},
        {"exact filter",
         [](RunOptions& o) {
             // "bench" is only a part of two names, so with exact matching it selects neither.
             o.filters = {"gamma", "bench"};
             o.exact = true;
         },
         "gamma(ignored)"},
        {"exact empty filter",
         [](RunOptions& o) {
             // An empty pattern still counts as a filter, and exactly it matches only an empty
             // name, which the sample list does not have.
             o.filters = {""};
             o.exact = true;
         },
         ""},
        {"case matters", [](RunOptions& o) { o.filters = {"GAMMA"}; }, ""},
        {"skip",
         [](RunOptions& o) {
             o.skip = {"beta", "zeta"};
         },
         "alpha_bench(bench) gamma(ignored) gamma_delta"},
        {"skip beats filter",
         [](RunOptions& o) {
             // The filter alone would keep gamma and gamma_delta; the skip then removes the
             // second.
             o.filters = {"gamma"};
             o.skip = {"delta"};
         },
         "gamma(ignored)"},
        {"exact skip",
         [](RunOptions& o) {
             // The exact option governs skips as well: beta goes, while beta_should_panic and both
             // benchmarks stay.
             o.skip = {"beta", "bench"};
             o.exact = true;
         },
         "alpha_bench(bench) beta_should_panic gamma(ignored) gamma_delta zeta_bench(bench)"},
        {"empty skip", [](RunOptions& o) { o.skip = {""}; }, ""},
        {"exclude should panic", [](RunOptions& o) { o.exclude_should_panic = true; },
         "alpha_bench(bench) beta(ignored) gamma_delta zeta_bench(bench)"},
        {"include ignored", [](RunOptions& o) { o.ignored_mode = IgnoredMode::include_ignored; },
         "alpha_bench(bench) beta beta_should_panic gamma gamma_delta zeta_bench(bench)"},
        {"only ignored", [](RunOptions& o) { o.ignored_mode = IgnoredMode::only_ignored; },
         "beta gamma"},
        {"only ignored without should panic",
         [](RunOptions& o) {
             // The ignored tests are beta and gamma, and gamma is also expected to panic, so only
             // beta is left.
             o.ignored_mode = IgnoredMode::only_ignored;
             o.exclude_should_panic = true;
         },
         "beta"},
        {"only ignored after filters",
         [](RunOptions& o) {
             // The patterns pick gamma_delta and beta_should_panic, neither of which is ignored.
             // The conditions must all hold, so nothing remains.
             o.ignored_mode = IgnoredMode::only_ignored;
             o.filters = {"delta", "beta_"};
         },
         ""},
    };
    for (const SelectCase& c : cases) {
        RunOptions options;
        c.set(options);
        EXPECT_EQ(describe(select_tests(kSampleTests, options)), c.selected) << c.what;
    }
}

TEST(SelectTests, ClearsIgnoreOnCopiesOnly) {
    RunOptions options;
    options.ignored_mode = IgnoredMode::include_ignored;
    const std::vector<TestEntry> selected = select_tests(kSampleTests, options);
    ASSERT_EQ(selected.size(), kSampleTests.size());
    // Index 1 is beta, which is registered as ignored. The entry has lost the flag while the
    // shared descriptor below still has it.
    EXPECT_FALSE(selected[1].desc.ignore);
    EXPECT_TRUE(kSampleTests[1]->ignore);
    // Index 3 is gamma; its expected panic message must survive the copy.
    EXPECT_EQ(selected[3].desc.should_panic.expected, "boom");
}

}  // namespace
}  // namespace harness
