#pragma once
// A weighted least-recently-used cache: the library that the ported suite tests. Built with
// LRU_CACHE_FAULTS, it has the faults that the suite's failing twin must catch.

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class LruCache {
  public:
#if defined(LRU_CACHE_FAULTS)
    using weight_type = int;
#else
    using weight_type = std::size_t;
#endif

    explicit LruCache(weight_type capacity) : capacity_(capacity) {}

    void insert(const std::string& key, int value, weight_type weight = 1);
    std::optional<int> lookup(const std::string& key);
    weight_type total_weight() const {
        return total_weight_;
    }
    // Most recent first.
    std::vector<std::string> keys() const;
    // "cache(3 of 10)".
    std::string describe() const;
    double hit_rate() const;

  private:
    struct Entry {
        std::string key;
        int value;
        weight_type weight;
    };
    void evict();

    weight_type capacity_;
    weight_type total_weight_ = 0;
    std::list<Entry> entries_;
    std::size_t hits_ = 0;
    std::size_t lookups_ = 0;
};
