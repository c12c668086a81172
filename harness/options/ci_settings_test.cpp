/*
 * Checks which fields read_ci_settings fills and the exact text of its error messages. The tests
 * go through read_from, which pairs a fake environment with fresh RunOptions, so no variable of
 * the real process matters and no state passes between tests. Accepted and ignored settings have
 * tests of their own, while refused ones are rows of a parameterized suite.
 */
#include "options/ci_settings.hpp"

#include <gtest/gtest.h>

#include "options/fake_environment_for_tests.hpp"

namespace harness {
namespace {

using test_support::FakeEnvironment;

// Keeps the returned error beside the options, so that a test can also see what was filled when
// reading failed.
struct Read {
    std::optional<std::string> error;
    RunOptions options;
};

Read read_from(std::map<std::string, std::string, std::less<>> variables) {
    FakeEnvironment env(std::move(variables));
    Read read;
    read.error = read_ci_settings(env.lookup(), read.options);
    return read;
}

TEST(CiSettings, WithoutTheVariablesNothingIsSet) {
    const Read read = read_from({{"TEST_SHARD_STATUS_FILE", "status"}});
    EXPECT_EQ(read.error, std::nullopt);
    EXPECT_FALSE(read.options.shard);
    EXPECT_FALSE(read.options.shard_status_file) << "the status file means nothing without shards";
    EXPECT_FALSE(read.options.xml_output_file);
}

// Index 6 of 7 is the highest one allowed, so this also covers the upper edge of the range.
TEST(CiSettings, ReadsTheShardItsStatusFileAndTheXmlFile) {
    const Read read = read_from({{"TEST_TOTAL_SHARDS", "7"},
                                 {"TEST_SHARD_INDEX", "6"},
                                 {"TEST_SHARD_STATUS_FILE", "out/status"},
                                 {"XML_OUTPUT_FILE", "out/test.xml"}});
    ASSERT_EQ(read.error, std::nullopt);
    // The assertion has to stop the test here, because the next lines dereference the shard.
    ASSERT_TRUE(read.options.shard);
    EXPECT_EQ(read.options.shard->total, 7u);
    EXPECT_EQ(read.options.shard->index, 6u);
    EXPECT_EQ(read.options.shard_status_file, std::filesystem::path("out/status"));
    EXPECT_EQ(read.options.xml_output_file, std::filesystem::path("out/test.xml"));
}

// Two empty shard variables must read as both absent, not as a count that is no number.
TEST(CiSettings, EmptyValuesCountAsUnset) {
    const Read read =
        read_from({{"TEST_TOTAL_SHARDS", ""}, {"TEST_SHARD_INDEX", ""}, {"XML_OUTPUT_FILE", ""}});
    EXPECT_EQ(read.error, std::nullopt);
    EXPECT_FALSE(read.options.shard);
    EXPECT_FALSE(read.options.xml_output_file);
}

struct BadCase {
    const char* total;  // nullptr: unset
    const char* index;
    const char* error;
};

class CiSettingsBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(CiSettingsBad, IsRefusedWithItsMessage) {
    std::map<std::string, std::string, std::less<>> variables;
    // A null field leaves the variable out of the map altogether, which is how the rows with one
    // variable missing are made.
    if (GetParam().total) variables["TEST_TOTAL_SHARDS"] = GetParam().total;
    if (GetParam().index) variables["TEST_SHARD_INDEX"] = GetParam().index;
    const Read read = read_from(std::move(variables));
    EXPECT_EQ(read.error, std::optional<std::string>(GetParam().error));
    // The shard is written after its last check, so it must still be unset after any of these
    // errors.
    EXPECT_FALSE(read.options.shard);
}

// In the row "0", "0" the count is refused before the index is compared with it. The row "3", "3"
// is the first index past the end, and the last row has an index too large for 64 bits, which is
// reported as no number.
INSTANTIATE_TEST_SUITE_P(
    Values, CiSettingsBad,
    ::testing::Values(
        BadCase{"3", nullptr, "TEST_SHARD_INDEX must be set when TEST_TOTAL_SHARDS is"},
        BadCase{nullptr, "0", "TEST_TOTAL_SHARDS must be set when TEST_SHARD_INDEX is"},
        BadCase{"0", "0", "TEST_TOTAL_SHARDS must be a number > 0 (was `0`)"},
        BadCase{"-2", "0", "TEST_TOTAL_SHARDS must be a number > 0 (was `-2`)"},
        BadCase{"three", "0", "TEST_TOTAL_SHARDS must be a number > 0 (was `three`)"},
        BadCase{"3", "x1", "TEST_SHARD_INDEX must be a number (was `x1`)"},
        BadCase{"3", "3", "TEST_SHARD_INDEX must be less than TEST_TOTAL_SHARDS (was 3 of 3)"},
        BadCase{"3", "99999999999999999999999",
                "TEST_SHARD_INDEX must be a number (was `99999999999999999999999`)"}));

}  // namespace
}  // namespace harness
