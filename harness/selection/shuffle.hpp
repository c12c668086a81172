#pragma once
// The seeded shuffle of the tests to run: the same seed and names give the same order on
// every run and machine, and a different list of names gives an unrelated order.
//
//   std::vector<std::size_t> order = shuffled_order(names, seed);  // order[i]: old position

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace harness {

// The hash of the list of names that every step of the generator mixes in.
std::uint64_t shuffle_name_hash(std::span<const std::string_view> names);

// For each new position, the position before shuffling of the test that moves there.
std::vector<std::size_t> shuffled_order(std::span<const std::string_view> names,
                                        std::uint64_t seed);

}  // namespace harness
