#include "selection/siphash13.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harness {
namespace {

std::uint64_t hash_of(std::string_view bytes) {
    SipHasher13 hasher;
    hasher.write(bytes);
    return hasher.finish();
}

std::string first_bytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(i));
    return bytes;
}

// Reference values from an independent SipHash-1-3 with the all-zero key: Python 3.11 hashes
// a bytes object that way when PYTHONHASHSEED=0, so each value is hash(b"...") % 2**64.
// Lengths cover a partial block, a whole block and several blocks.
TEST(SipHash13, MatchesAnIndependentImplementation) {
    const std::vector<std::pair<std::string, std::uint64_t>> cases{
        {"a", 0x407448d2b89b1813ULL},
        {"abc", 0xc03bc3a0042630f2ULL},
        {"abcdefg", 0x6db12aae9070f506ULL},
        {"abcdefgh", 0x3f7b849c0b8e35eaULL},
        {"stream_and_hook_check_deliver_exactly_once", 0x779b7e02a529b09aULL},
        {first_bytes(64), 0x75e05fd5bbc870c6ULL},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(hash_of(bytes), expected) << bytes;
}

TEST(SipHash13, IntegersAreEightLittleEndianBytesAndWritesConcatenate) {
    SipHasher13 pieces;
    pieces.write_u64(0x0706050403020100ULL);
    pieces.write_byte(8);
    pieces.write(first_bytes(64).substr(9));
    EXPECT_EQ(pieces.finish(), hash_of(first_bytes(64)));
}

TEST(SipHash13, FinishLeavesTheHasherUsable) {
    SipHasher13 hasher;
    hasher.write("abc");
    const std::uint64_t first = hasher.finish();
    EXPECT_EQ(hasher.finish(), first);
    hasher.write("defgh");
    EXPECT_EQ(hasher.finish(), hash_of("abcdefgh"));
}

}  // namespace
}  // namespace harness
