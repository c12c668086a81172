/*
 * Hashes the whole list of names once, then shuffles the positions in a forward Fisher-Yates pass.
 * The random numbers form a chain: each state is the hash of the state before it and the name
 * hash, starting from the seed.
 */
#include "selection/shuffle.hpp"

#include <numeric>
#include <utility>

#include "selection/siphash13.hpp"

namespace harness {
namespace {

// Every name is hashed as a marked name (tag 2) whose mark is the unpadded one (tag 0).
constexpr std::uint64_t kMarkedNameTag = 2;
constexpr std::uint64_t kUnpaddedMarkTag = 0;
constexpr std::uint8_t kNameEnd = 0xFF;

}  // namespace

std::uint64_t shuffle_name_hash(std::span<const std::string_view> names) {
    SipHasher13 hasher;
    hasher.write_u64(names.size());
    for (std::string_view name : names) {
        hasher.write_u64(kMarkedNameTag);
        hasher.write(name);
        // No UTF-8 text holds the byte 0xFF, so it marks where a name ends: "ab", "c" and "a",
        // "bc" feed different bytes.
        hasher.write_byte(kNameEnd);
        hasher.write_u64(kUnpaddedMarkTag);
    }
    return hasher.finish();
}

std::vector<std::size_t> shuffled_order(std::span<const std::string_view> names,
                                        std::uint64_t seed) {
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const std::uint64_t name_hash = shuffle_name_hash(names);
    const std::uint64_t n = names.size();
    std::uint64_t state = seed;
    for (std::uint64_t i = 0; i < n; ++i) {
        SipHasher13 hasher;
        hasher.write_u64(state);
        hasher.write_u64(name_hash);
        state = hasher.finish();
        // `j` falls in [i, n): with n = 7 and i = 5, `state % 2` picks 5 or 6. The divisor is at
        // least 1, reached at the last position, which swaps with itself.
        const std::uint64_t j = i + state % (n - i);
        std::swap(order[i], order[j]);
    }
    return order;
}

}  // namespace harness
