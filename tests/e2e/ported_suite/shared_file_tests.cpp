// Tests that share one fixed path, and two modules that hold the same short names.
#include <harness/harness.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "lru_cache.hpp"

namespace {

// Every process of the suite writes and reads back this one file.
std::filesystem::path shared_path() {
    return std::filesystem::temp_directory_path() / "ported_suite_shared.txt";
}

std::string written_and_read(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // file is opened for reading.
    std::ofstream(shared_path()) << text;
    std::ifstream file(shared_path());
    std::stringstream read;
    read << file.rdbuf();
    std::filesystem::remove(shared_path());
    return read.str();
}

struct Round {
    std::string_view name;
    int value;
};
const Round kRounds[] = {{"small", 1}, {"large", 1 << 20}};

}  // namespace

// This test and the next truncate and remove the same path; side by side, one could read the
// other's text or none.
HARNESS_TEST(writes_the_shared_file, .serial = true) {
    for (int i = 0; i < 200; ++i)
        HARNESS_ASSERT_EQ(written_and_read("first " + std::to_string(i)),
                          "first " + std::to_string(i));
}

HARNESS_TEST(rewrites_the_shared_file, .serial = true) {
    for (int i = 0; i < 200; ++i)
        HARNESS_ASSERT_EQ(written_and_read("second " + std::to_string(i)),
                          "second " + std::to_string(i));
}

// A capacity of 4 holds the single entry of weight 1 or 2 that each test inserts, so nothing is
// evicted.
class Store {
  protected:
    LruCache cache_{4};
};

// Only the module tells this test from the next, which has the same fixture, name and rows.
HARNESS_TEST_FP(Store, round_trips, kRounds, round, .module = "v1") {
    cache_.insert("key", round.value);
    HARNESS_CHECK_EQ(cache_.lookup("key").value_or(0), round.value);
}

HARNESS_TEST_FP(Store, round_trips, kRounds, round, .module = "v2") {
    cache_.insert("key", round.value, 2);
    // The total counts weights, not values, so both rows expect 2.
    HARNESS_CHECK_EQ(cache_.total_weight(), 2u);
}
