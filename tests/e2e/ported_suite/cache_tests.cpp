// The cache's suite, in the fixture-and-macro style, ported by the README's migration table.
// It has no main: it links harness::main.
#include <harness/harness.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "lru_cache.hpp"

constexpr LruCache::weight_type kCacheSize = 1000;

class CacheTest {
  protected:
    // Each fixture test starts with k1, k2 and k3 inserted in that order, so k1 is the oldest
    // entry.
    CacheTest() {
        for (int i = 1; i <= 3; ++i) cache_.insert("k" + std::to_string(i), i);
    }
    LruCache cache_{kCacheSize};
};

HARNESS_TEST_F(CacheTest, keeps_its_weight_under_capacity) {
    // The 200 inserts of weight 10 add up to 2000, twice the capacity, so the cache has to evict.
    // The bound checked after each insert is 1100, a tenth above the capacity.
    for (int key = 0; key < 200; ++key) {
        cache_.insert("w" + std::to_string(key), key, 10);
        HARNESS_ASSERT_LE(cache_.total_weight(), kCacheSize + kCacheSize / 10) << "key " << key;
    }
}

HARNESS_TEST_F(CacheTest, finds_what_it_holds) {
    HARNESS_CHECK_EQ(cache_.lookup("k1").value_or(0), 1) << "key "
                                                         << "k1";
    HARNESS_CHECK_NE(cache_.lookup("k9").has_value(), true);
    // `keys()` runs from most to least recently used. The lookup of k1 above moved it to the
    // front, so this check depends on coming after it; the failed lookup of k9 adds no key.
    HARNESS_CHECK_THAT(cache_.keys(), harness::elements_are("k1", "k3", "k2"));
    HARNESS_CHECK_THAT(cache_.keys(), harness::unordered_elements_are("k2", "k1", "k3"));
    HARNESS_CHECK_THAT(cache_.keys(), harness::each(harness::starts_with("k")));
}

HARNESS_TEST_F(CacheTest, forgets_the_oldest) {
    // The new entry weighs 998. With three older entries of weight 1 the total would be 1001, one
    // over the capacity, so just k1 has to go.
    cache_.insert("big", 0, kCacheSize - 2);
    HARNESS_CHECK_THAT(cache_.keys(), harness::unordered_elements_are("k2", "big", "k3"));
}

HARNESS_TEST_F(CacheTest, describes_itself) {
    HARNESS_CHECK_THAT(cache_.describe(), harness::starts_with("cache("));
    HARNESS_CHECK_THAT(cache_.describe(), harness::matches_regex("cache\\([0-9]+ of [0-9]+\\)"));
    HARNESS_CHECK_THAT(cache_.describe(), harness::all_of(harness::ends_with(")"),
                                                          harness::not_(harness::contains("lru"))));
}

HARNESS_TEST_F(CacheTest, counts_its_hits) {
    // One hit and one miss give 1 / 2; the fixture's inserts must not count as lookups.
    cache_.lookup("k1");
    cache_.lookup("k404");
    HARNESS_ASSERT_NEAR(cache_.hit_rate(), 0.5, 1e-9);
}

HARNESS_TEST(weights_are_unsigned) {
    // The preprocessor splits this condition at the comma between the template arguments, so the
    // macro has to accept a condition that arrives in several pieces.
    HARNESS_CHECK(std::is_same_v<LruCache::weight_type, std::size_t>) << "weights never go below 0";
}

HARNESS_TEST(needs_a_large_page) {
    harness::skip("no large pages here");
}

// A fixture table: one test per row, each with a fresh cache.
struct Capacity {
    std::string_view name;
    LruCache::weight_type size;
};
const Capacity kCapacities[] = {{"one", 1}, {"two", 2}};

HARNESS_TEST_FP(CacheTest, evicts_the_least_recent, kCapacities, capacity) {
    // The row's capacity needs a cache of its own, since the fixture's `cache_` has a fixed one.
    LruCache small(capacity.size);
    // Capacity 1 ends with c alone, capacity 2 with b and c; a is evicted in both rows.
    for (const char* key : {"a", "b", "c"}) small.insert(key, 0);
    HARNESS_CHECK_EQ(small.keys().size(), capacity.size) << "capacity " << capacity.size;
    HARNESS_CHECK_THAT(small.keys(), harness::contains("c"));
    HARNESS_CHECK_THAT(small.keys(), harness::each(harness::ne("a")));
}

// A helper whose fatal assertion ends the whole test, not only the helper.
void fill(LruCache& cache, int count) {
    // At weight 100 ten entries fill the capacity of 1000 exactly, so the check below allows no
    // excess, unlike the looser bound in `keeps_its_weight_under_capacity`.
    for (int i = 0; i < count; ++i) cache.insert("f" + std::to_string(i), i, 100);
    HARNESS_ASSERT_LE(cache.total_weight(), kCacheSize) << "after " << count << " inserts";
}

HARNESS_TEST_F(CacheTest, keeps_recent_entries) {
    // Thirty inserts leave f20 to f29: the fixture's k1 to k3 and the first twenty are evicted,
    // and f29, the newest, is in front.
    fill(cache_, 30);
    HARNESS_CHECK_THAT(cache_.keys().front(), harness::exactly("f29"));
    HARNESS_CHECK_EQ(cache_.keys().size(), 10u);
}
