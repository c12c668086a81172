// Pairing a range's elements with matchers, for harness::unordered_elements_are.

#include <cstddef>
#include <optional>
#include <vector>

#include "harness/range_matchers.hpp"

namespace harness::detail {
namespace {

// Kuhn's augmenting paths: tries to give `element` a matcher, moving earlier elements to other
// matchers where that frees one.
bool assign(std::size_t element, std::size_t size, const bool* allowed, std::vector<bool>& tried,
            std::vector<std::optional<std::size_t>>& owner) {
    for (std::size_t matcher = 0; matcher < size; ++matcher) {
        if (!allowed[element * size + matcher] || tried[matcher]) continue;
        tried[matcher] = true;
        if (!owner[matcher] || assign(*owner[matcher], size, allowed, tried, owner)) {
            owner[matcher] = element;
            return true;
        }
    }
    return false;
}

}  // namespace

bool perfect_matching(std::size_t size, const bool* allowed) {
    std::vector<std::optional<std::size_t>> owner(size);
    for (std::size_t element = 0; element < size; ++element) {
        std::vector<bool> tried(size, false);
        if (!assign(element, size, allowed, tried, owner)) return false;
    }
    return true;
}

}  // namespace harness::detail
