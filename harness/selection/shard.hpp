#pragma once
// Keeping one shard of the selected tests, for a run split across processes.

#include <vector>

#include "core/test_entry.hpp"
#include "options/run_options.hpp"

namespace harness {

// The entries whose position in `selected` modulo `shard.total` is `shard.index`, in order.
std::vector<TestEntry> keep_shard(std::vector<TestEntry> selected, const ShardChoice& shard);

}  // namespace harness
