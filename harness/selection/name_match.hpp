#pragma once
// Whether a filter or skip pattern matches a test's name: equality with --exact, otherwise a
// contiguous substring. Byte-wise and case-sensitive; an empty pattern matches every name
// unless matching is exact.

#include <span>
#include <string>
#include <string_view>

namespace harness {

bool name_matches(std::string_view name, std::string_view pattern, bool exact);
bool any_pattern_matches(std::string_view name, std::span<const std::string> patterns, bool exact);

}  // namespace harness
