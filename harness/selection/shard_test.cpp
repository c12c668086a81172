/*
 * Checks the shard rule on entries with one-letter names, so that a kept list reads as a short
 * string. A table fixes the result for chosen splits. A sweep then joins the shards of each split
 * and sorts the letters, so a lost entry shows as a missing letter and a repeated one as a double.
 */
#include "selection/shard.hpp"

#include <gtest/gtest.h>

#include <string>

#include "harness/descriptor.hpp"

namespace harness {
namespace {

constexpr std::array<std::string_view, 7> kNames{"a", "b", "c", "d", "e", "f", "g"};

// `count` may be at most 7, the size of `kNames`.
std::vector<TestEntry> entries(std::size_t count) {
    std::vector<TestEntry> made;
    for (std::size_t i = 0; i < count; ++i) made.push_back({TestDescriptor{.name = kNames[i]}});
    return made;
}

std::string names(const std::vector<TestEntry>& kept) {
    std::string text;
    for (const TestEntry& entry : kept) text += entry.desc.name;
    return text;
}

struct ShardCase {
    std::size_t count;
    ShardChoice shard;
    const char* kept;
};

class KeepShard : public ::testing::TestWithParam<ShardCase> {};

TEST_P(KeepShard, KeepsThePositionsOfItsIndexInOrder) {
    EXPECT_EQ(names(keep_shard(entries(GetParam().count), GetParam().shard)), GetParam().kept);
}

// The choice is written {total, index}: {3, 1} over seven entries takes positions 1 and 4, "be",
// while {5, 4} over two starts past the end.
INSTANTIATE_TEST_SUITE_P(Cases, KeepShard,
                         ::testing::Values(ShardCase{7, {1, 0}, "abcdefg"},
                                           ShardCase{7, {3, 0}, "adg"}, ShardCase{7, {3, 1}, "be"},
                                           ShardCase{7, {3, 2}, "cf"}, ShardCase{2, {5, 4}, ""},
                                           ShardCase{0, {2, 1}, ""}));

TEST(KeepShardUnion, EveryEntryIsInExactlyOneShard) {
    // Totals 8 and 9 exceed the seven entries, so empty shards are covered too.
    for (std::size_t total = 1; total <= 9; ++total) {
        std::string all;
        for (std::size_t index = 0; index < total; ++index)
            all += names(keep_shard(entries(7), {total, index}));
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, "abcdefg") << total << " shards";
    }
}

}  // namespace
}  // namespace harness
