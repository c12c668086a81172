#include "selection/shuffle.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace harness {
namespace {

using Order = std::vector<std::size_t>;

const std::vector<std::string_view> kNames{"alpha",   "beta", "gamma", "delta",
                                           "epsilon", "zeta", "eta"};

// The expected hashes and orders come from a separate model of the algorithm written in
// Python 3.11 from its description, run with PYTHONHASHSEED=0 so that hash(bytes) % 2**64 is
// SipHash-1-3 with the all-zero key; an order lists, per new position, the old position.
TEST(Shuffle, NameHashMatchesTheModel) {
    EXPECT_EQ(shuffle_name_hash(kNames), 0xe0659a9b66385365ULL);
    const std::vector<std::string_view> one{"x"};
    EXPECT_EQ(shuffle_name_hash(one), 0xb1bc93285fe91754ULL);
    EXPECT_EQ(shuffle_name_hash({}), 0xbd60acb658c79e45ULL);
}

TEST(Shuffle, OrdersMatchTheModel) {
    const std::vector<std::pair<std::uint64_t, Order>> cases{
        {0, {0, 4, 5, 2, 6, 1, 3}},
        {1, {5, 4, 2, 1, 6, 0, 3}},
        {42, {2, 6, 3, 0, 5, 1, 4}},
        {18446744073709551615ULL, {3, 5, 2, 1, 0, 4, 6}},
    };
    for (const auto& [seed, order] : cases) EXPECT_EQ(shuffled_order(kNames, seed), order) << seed;
}

TEST(Shuffle, AnotherListOfNamesGivesItsOwnOrder) {
    std::vector<std::string_view> names = kNames;
    names.back() = "theta";
    EXPECT_EQ(shuffled_order(names, 42), (Order{2, 0, 3, 6, 5, 4, 1}));
}

TEST(Shuffle, TwoTestsSwapOrStayByTheSeed) {
    const std::vector<std::string_view> two{"a", "b"};
    EXPECT_EQ(shuffled_order(two, 0), (Order{0, 1}));
    EXPECT_EQ(shuffled_order(two, 1), (Order{1, 0}));
}

TEST(Shuffle, NoneOrOneTestKeepsItsOrder) {
    EXPECT_TRUE(shuffled_order({}, 5).empty());
    const std::vector<std::string_view> one{"x"};
    EXPECT_EQ(shuffled_order(one, 5), (Order{0}));
}

}  // namespace
}  // namespace harness
