/*
 * Checks the exact text of names built from fixed inputs, then the shape of names built from the
 * live process id and clock.
 */
#include "unique_name.hpp"

#include <gtest/gtest.h>

#include "platform/environment.hpp"

namespace race_check {
namespace {

TEST(UniqueNameTest, JoinsPrefixProcessIdAndNanosecondsInDecimal) {
    EXPECT_EQ(unique_name_from("body", 4242, 1766200000123456789u),
              "body_4242_1766200000123456789");
    // The largest 32-bit id and a zero reading: neither is padded or shortened.
    EXPECT_EQ(unique_name_from("stream_hook_race", 4294967295u, 0),
              "stream_hook_race_4294967295_0");
    // 2^64 is one more than 64 bits hold; a reading cut to 64 bits would print as 0.
    const harness::platform::WallNanos beyond_64_bits = static_cast<harness::platform::WallNanos>(1)
                                                        << 64;
    EXPECT_EQ(unique_name_from("body", 1, beyond_64_bits), "body_1_18446744073709551616");
}

TEST(UniqueNameTest, NamesOfThisProcessCarryItsIdAndDifferOnceTheClockMoves) {
    const std::string prefix = "body_" + std::to_string(harness::platform::process_id()) + "_";
    const std::string first = unique_name("body");
    ASSERT_TRUE(first.starts_with(prefix)) << first;
    const std::string nanos = first.substr(prefix.size());
    ASSERT_FALSE(nanos.empty());
    EXPECT_NE(nanos.front(), '0');
    EXPECT_EQ(nanos.find_first_not_of("0123456789"), std::string::npos) << first;

    // Two calls within one clock tick give the same name, so the loop repeats until the reading
    // changes.
    std::string second = unique_name("body");
    while (second == first) second = unique_name("body");
    EXPECT_TRUE(second.starts_with(prefix)) << second;
}

}  // namespace
}  // namespace race_check
