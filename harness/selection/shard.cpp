/*
 * Walks the list from `shard.index` in steps of `shard.total`, moving out what it keeps;
 * `shard.total` must not be zero.
 */
#include "selection/shard.hpp"

#include <cstddef>

namespace harness {

std::vector<TestEntry> keep_shard(std::vector<TestEntry> selected, const ShardChoice& shard) {
    std::vector<TestEntry> kept;
    kept.reserve(selected.size() / shard.total + 1);
    for (std::size_t position = shard.index; position < selected.size(); position += shard.total)
        kept.push_back(std::move(selected[position]));
    return kept;
}

}  // namespace harness
