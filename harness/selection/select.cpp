/*
 * Turns the registered list into run entries by passing each test through the filters, skips,
 * should-panic exclusion, tags and ignored mode in turn. A test dropped by one step never reaches
 * the next, and the survivors keep their list order.
 */
#include "selection/select.hpp"

#include <algorithm>

#include "core/tags.hpp"
#include "selection/name_match.hpp"

namespace harness {

bool name_matches(std::string_view name, std::string_view pattern, bool exact) {
    return exact ? name == pattern : name.find(pattern) != std::string_view::npos;
}

bool any_pattern_matches(std::string_view name, std::span<const std::string> patterns, bool exact) {
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
        return name_matches(name, pattern, exact);
    });
}

std::vector<TestEntry> select_tests(TestList tests, const RunOptions& options) {
    std::vector<TestEntry> selected;
    for (const TestDescriptor* desc : tests) {
        // No pattern matches an empty list, so without the emptiness check a run without filters
        // would select nothing.
        if (!options.filters.empty() &&
            !any_pattern_matches(desc->name, options.filters, options.exact))
            continue;
        if (!options.skip.empty() && any_pattern_matches(desc->name, options.skip, options.exact))
            continue;
        if (options.exclude_should_panic && desc->should_panic.wanted()) continue;
        // Tags that fail to parse count as no tags.
        if (options.tags && !options.tags->matches(
                                parse_tags(desc->tags).value_or(std::vector<std::string_view>{})))
            continue;
        if (options.ignored_mode == IgnoredMode::only_ignored && !desc->ignore) continue;
        TestEntry entry{*desc, desc->test_fn.is_bench() ? EntryKind::bench : EntryKind::plain};
        // Clears the flag on the entry's copy only; the registered descriptor is unchanged. Under
        // exclude_ignored, ignored tests are still selected, with their flag set.
        if (options.ignored_mode != IgnoredMode::exclude_ignored) entry.desc.ignore = false;
        selected.push_back(std::move(entry));
    }
    return selected;
}

}  // namespace harness
