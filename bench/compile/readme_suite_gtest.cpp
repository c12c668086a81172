// The README's example of a real suite (tests/e2e/readme_suite_example.cpp) written with
// GoogleTest, for bench/run's compile workload: the same fixture, table, seed, serial test
// and checks, in that framework's own forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "readme_suite_parts.hpp"

// Inheriting `Journal` ties the directory to each test's fixture object: it is created before the
// body runs and removed with everything in it afterwards.
class JournalTest : public testing::Test, protected Journal {};

TEST_F(JournalTest, keeps_lines_in_order) {
    write("one");
    write("two");
    EXPECT_EQ(lines(), (std::vector<std::string>{"one", "two"}));
    // Three letters and a one-byte newline make 4 bytes a line, so two lines reach the bound of 8
    // exactly.
    ASSERT_LE(std::filesystem::file_size(path_), 8u);
}

class units : public testing::TestWithParam<Unit> {};

TEST_P(units, round_trips) {
    const Unit& unit = GetParam();
    // Of the table's rows only parsec, at 3.0857e16, passes this limit and is skipped; inch and
    // mile go on to the check.
    if (unit.metres > 1e12) GTEST_SKIP() << "beyond the table's range";
    SCOPED_TRACE("converting " + std::string(unit.name));
    EXPECT_NEAR(10.0 * unit.metres / unit.metres, 10.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(, units, testing::ValuesIn(kUnits),
                         [](const testing::TestParamInfo<Unit>& info) {
                             return std::string(info.param.name);
                         });

TEST(Suite, random_order_is_repeatable) {
    std::mt19937_64 random(testing::UnitTest::GetInstance()->random_seed());
    std::vector<std::uint64_t> draws(3);
    for (std::uint64_t& draw : draws) draw = random();
    EXPECT_NE(draws[0], draws[1]);
}

TEST(Suite, writes_the_shared_lock_file) {
    const std::filesystem::path lock = std::filesystem::temp_directory_path() / "example.lock";
    // The temporary stream closes at the end of this statement, so the file is written and
    // released before it is looked up and removed.
    std::ofstream(lock) << testing::UnitTest::GetInstance()->current_test_info()->name();
    EXPECT_EQ(std::filesystem::exists(lock), true);
    std::filesystem::remove(lock);
}

// Each check here fails, and as `EXPECT_` forms do not end the test, one run reports all three.
TEST(Suite, wrong_on_purpose) {
    const char* missing = nullptr;
    EXPECT_STREQ(missing, "text");
    EXPECT_LT('b', 'a') << "alphabetical";
    EXPECT_TRUE(std::string_view("abc").empty());
}
