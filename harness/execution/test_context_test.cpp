/*
 * Checks how a test's name becomes a directory prefix, and that the directory is created once and
 * removed with its contents.
 */
#include "execution/test_context.hpp"

#include <gtest/gtest.h>

#include <string>

namespace harness {
namespace {

TEST(TempDirPrefix, KeepsNameBytesAndReplacesEveryOtherByte) {
    EXPECT_EQ(temp_dir_prefix("table::compression/snappy"), "harness-table__compression_snappy");
    // The accented letter is two bytes and gives two underscores; the space and the first quote
    // add two more.
    EXPECT_EQ(temp_dir_prefix("caf\xC3\xA9 \"x\""), "harness-caf____x_");
    EXPECT_EQ(temp_dir_prefix(""), "harness-");
    EXPECT_EQ(temp_dir_prefix(std::string(100, 'a')), "harness-" + std::string(48, 'a'));
}

TEST(TestContext, DirectoryIsMadeOnceAndRemovedWithItsContents) {
    TestContext context("dir_test");
    const std::filesystem::path dir = context.temp_dir();
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_EQ(context.temp_dir(), dir);
    // Makes the directory non-empty, so removal has to be recursive.
    std::filesystem::create_directories(dir / "sub");
    context.remove_temp_dir();
    EXPECT_FALSE(std::filesystem::exists(dir));
}

}  // namespace
}  // namespace harness
