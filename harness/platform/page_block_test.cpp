/*
 * Checks that allocate() gives whole 2 MiB units of zeroed, aligned, writable memory, and that
 * moving a block hands over the same memory instead of copying it.
 */
#include "platform/page_block.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace harness::platform {
namespace {

constexpr std::size_t kMebibyte = std::size_t{1} << 20;

TEST(PageBlockTest, HoldsAtLeastWhatWasAskedInWholeHugePagesZeroedAndAligned) {
    // Sizes on both sides of the unit boundary: 0 and 1 must still yield a full unit, 2 MiB fits
    // exactly, 3 MiB has to grow to a multiple.
    for (std::size_t asked : {std::size_t{0}, std::size_t{1}, 2 * kMebibyte, 3 * kMebibyte}) {
        PageBlock block = PageBlock::allocate(asked);
        EXPECT_GE(block.size(), std::max<std::size_t>(asked, 1));
        EXPECT_EQ(block.size() % (2 * kMebibyte), 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % (2 * kMebibyte), 0u);
        EXPECT_TRUE(std::all_of(block.data(), block.data() + block.size(),
                                [](char byte) { return byte == 0; }));
        std::fill(block.data(), block.data() + block.size(), 'x');
    }
}

TEST(PageBlockTest, AMovedBlockKeepsItsBytesWhereTheyAre) {
    PageBlock first = PageBlock::allocate(1);
    first.data()[0] = 'a';
    char* const bytes = first.data();
    PageBlock second = std::move(first);
    EXPECT_EQ(second.data(), bytes);
    EXPECT_EQ(second.data()[0], 'a');
    // This target already owns a block, so move assignment onto a live block is covered too.
    PageBlock third = PageBlock::allocate(1);
    third = std::move(second);
    EXPECT_EQ(third.data(), bytes);
}

}  // namespace
}  // namespace harness::platform
