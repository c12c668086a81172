/*
 * Keeps a weighted least-recently-used cache in one list, newest entry at the front. Inserting
 * replaces any entry of the same key, then trims the back until the running weight total fits the
 * capacity. Lookups scan the list from the front and feed the two counters that the hit rate is
 * computed from.
 */
#include "lru_cache.hpp"

#include <algorithm>

void LruCache::insert(const std::string& key, int value, weight_type weight) {
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& entry) { return entry.key == key; });
    if (found != entries_.end()) {
        // The old weight must come off before the erase, which invalidates found.
        total_weight_ -= found->weight;
        entries_.erase(found);
    }
    entries_.push_front({key, value, weight});
    total_weight_ += weight;
    evict();
}

void LruCache::evict() {
#if defined(LRU_CACHE_FAULTS)
    // Evicts only once the cache holds twice its capacity.
    if (total_weight_ <= 2 * capacity_) return;
#endif
    // The newest entry can go too: at capacity 4, weights 4 and 5 total 9, and both are dropped.
    while (total_weight_ > capacity_ && !entries_.empty()) {
        total_weight_ -= entries_.back().weight;
        entries_.pop_back();
    }
}

std::optional<int> LruCache::lookup(const std::string& key) {
    ++lookups_;
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& entry) { return entry.key == key; });
    if (found == entries_.end()) return std::nullopt;
    ++hits_;
#if !defined(LRU_CACHE_FAULTS)
    // Splicing relinks the node without copying it, so found stays valid for the return.
    entries_.splice(entries_.begin(), entries_, found);
#endif
    return found->value;
}

std::vector<std::string> LruCache::keys() const {
    std::vector<std::string> keys;
    for (const Entry& entry : entries_) keys.push_back(entry.key);
    return keys;
}

std::string LruCache::describe() const {
#if defined(LRU_CACHE_FAULTS)
    return "lru(" + std::to_string(entries_.size()) + ")";
#else
    return "cache(" + std::to_string(entries_.size()) + " of " + std::to_string(capacity_) + ")";
#endif
}

double LruCache::hit_rate() const {
#if defined(LRU_CACHE_FAULTS)
    return lookups_ == 0 ? 0.0 : static_cast<double>(hits_) / static_cast<double>(lookups_ + 1);
#else
    return lookups_ == 0 ? 0.0 : static_cast<double>(hits_) / static_cast<double>(lookups_);
#endif
}
