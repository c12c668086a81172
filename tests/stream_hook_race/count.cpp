/*
 * Counts by repeated find, each search resuming just past the last match.
 */
#include "count.hpp"

namespace race_check {

std::size_t count_occurrences(std::string_view haystack, std::string_view needle) {
    // An empty needle would match without moving `at`, so the loop would not end.
    if (needle.empty()) return 0;
    std::size_t count = 0;
    for (std::size_t at = haystack.find(needle); at != std::string_view::npos;
         at = haystack.find(needle, at + needle.size()))
        ++count;
    return count;
}

}  // namespace race_check
