// The tests of the sample storage library, written as its own suite would be: fixtures, one of
// them with state shared through a C-style hook, tables of cases, non-fatal checks, a skip
// decided while running, a directory per test and tests that must run alone.

#include <harness/harness.hpp>
#include <harness/temp_dir.hpp>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "sample_suite/store.hpp"

namespace {

// Each test writes its own log, so these run in parallel.
class LogTest {
  protected:
    std::filesystem::path path_ = harness::test_temp_dir() / "records.log";
};

HARNESS_TEST_F(LogTest, reads_back_every_record) {
    {
        auto writer = harness::expect(store::LogWriter::open(path_), "log opens");
        for (const char* record : {"alpha", "", "gamma"}) writer.add(record);
    }
    const std::vector<std::string> records = store::read_log(path_);
    harness::check_eq(records, std::vector<std::string>{"alpha", "", "gamma"});
}

HARNESS_TEST_F(LogTest, refuses_a_second_writer) {
    auto first = harness::expect(store::LogWriter::open(path_), "first writer opens");
    HARNESS_CHECK(!store::LogWriter::open(path_).has_value(), "a second writer is refused");
}

HARNESS_TEST_F(LogTest, long_record_keeps_its_length) {
    const std::string record(300, 'x');
    harness::expect(store::LogWriter::open(path_), "log opens").add(record);
    const std::vector<std::string> records = store::read_log(path_);
    harness::assert_eq(records.size(), 1u);
    harness::check_eq(records[0].size(), record.size());
    harness::check_ge(std::filesystem::file_size(path_), record.size() + 2);
}

HARNESS_TEST_F(LogTest, mean_record_length) {
    {
        auto writer = harness::expect(store::LogWriter::open(path_), "log opens");
        for (const char* record : {"a", "bb", "cccc"}) writer.add(record);
    }
    double total = 0;
    const std::vector<std::string> records = store::read_log(path_);
    for (const std::string& record : records) total += static_cast<double>(record.size());
    harness::assert_gt(records.size(), 0u);
    harness::check_near(total / static_cast<double>(records.size()), 7.0 / 3, 1e-12);
}

// The eviction hook has no user data, so the hook finds its test through a static pointer, as
// the library's own suite does: these tests share that pointer and must run alone.
class CacheTest {
  protected:
    CacheTest() {
        current_ = this;
        store::set_eviction_hook(&CacheTest::on_evict);
    }
    ~CacheTest() {
        store::set_eviction_hook(nullptr);
        current_ = nullptr;
    }

    static void on_evict(const std::string& key, int) { current_->evicted_.push_back(key); }

    store::Cache cache_{2};
    std::vector<std::string> evicted_;

  private:
    static CacheTest* current_;
};

CacheTest* CacheTest::current_ = nullptr;

HARNESS_TEST_F(CacheTest, evicts_the_least_recent, .serial = true) {
    cache_.put("a", 1);
    cache_.put("b", 2);
    cache_.put("c", 3);
    harness::check_eq(cache_.size(), 2u);
    harness::check_eq(evicted_, std::vector<std::string>{"a"});
    HARNESS_CHECK(!cache_.get("a").has_value());
}

HARNESS_TEST_F(CacheTest, get_refreshes_an_entry, .serial = true) {
    cache_.put("a", 1);
    cache_.put("b", 2);
    harness::check_eq(cache_.get("a").value_or(0), 1);
    cache_.put("c", 3);
    harness::check_eq(evicted_, std::vector<std::string>{"b"});
    harness::check_eq(cache_.get("a").value_or(0), 1);
}

// One fixed path for the whole process, as an old suite would have it.
HARNESS_TEST(fixed_path_log_is_private_while_it_runs, .serial = true) {
    const std::filesystem::path fixed = std::filesystem::temp_directory_path() / "store-fixed.log";
    {
        auto writer = harness::expect(store::LogWriter::open(fixed), "the fixed log opens");
        writer.add("only");
    }
    harness::check_eq(store::read_log(fixed), std::vector<std::string>{"only"});
    std::filesystem::remove(fixed);
}

HARNESS_TEST_P(round_trips, store::codecs(), codec, .module = "codec") {
    if (!codec.available) harness::skip(std::string(codec.name) + " is not built in");
    for (const std::string& input :
         std::initializer_list<std::string>{"", "a", "aaaabbbcc", std::string(1000, 'z')}) {
        harness::note n("input of " + std::to_string(input.size()) + " bytes");
        harness::check_eq(codec.decompress(codec.compress(input)), input);
    }
}

struct VarintCase {
    std::string_view name;
    std::uint64_t value;
    std::size_t length;
};

const VarintCase kVarints[] = {
    {"zero", 0, 1},
    {"largest one byte", 127, 1},
    {"smallest two bytes", 128, 2},
    {"largest", UINT64_MAX, 10},
};

HARNESS_TEST_P(varint, kVarints, row, .module = "coding") {
    const std::string bytes = store::encode_varint(row.value);
    harness::check_eq(bytes.size(), row.length);
    harness::check_eq(store::decode_varint(bytes), std::optional(row.value));
    harness::check_lt(bytes.size(), 11u);
}

HARNESS_TEST(random_varints_round_trip, .module = "coding") {
    std::mt19937_64 random(harness::run_seed());
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t value = random() >> (random() % 64);
        harness::note n("value " + std::to_string(value));
        harness::check_eq(store::decode_varint(store::encode_varint(value)).value_or(0), value);
    }
}

HARNESS_TEST(truncated_varint_is_refused, .module = "coding") {
    const std::string bytes = store::encode_varint(300);
    harness::check_eq(store::decode_varint(bytes.substr(0, 1)), std::nullopt);
    harness::check_eq(store::decode_varint(bytes + "x"), std::nullopt);
}

}  // namespace

HARNESS_MAIN()
