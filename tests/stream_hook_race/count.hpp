#pragma once
// Counting the race token on a path, exactly, byte for byte.

#include <cstddef>
#include <string_view>

namespace race_check {

// Non-overlapping occurrences of `needle` in `haystack`, found left to right. An empty
// needle occurs nowhere.
std::size_t count_occurrences(std::string_view haystack, std::string_view needle);

}  // namespace race_check
