// The README's example of a real suite, built as `readme_suite_example`.
#include <harness/harness.hpp>
#include <harness/temp_dir.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// A fixture: made afresh on each test's thread, destroyed after the test, also when it fails.
class Journal {
  protected:
    void write(std::string_view line) { std::ofstream(path_, std::ios::app) << line << '\n'; }
    std::vector<std::string> lines() const {
        std::ifstream file(path_);
        std::vector<std::string> read;
        for (std::string line; std::getline(file, line);) read.push_back(line);
        return read;
    }
    // The test's own directory: no two tests share it, and it is removed after the test.
    std::filesystem::path path_ = harness::test_temp_dir() / "journal.txt";
};

HARNESS_TEST_F(Journal, keeps_lines_in_order) {  // the test is Journal::keeps_lines_in_order
    write("one");
    write("two");
    harness::check_eq(lines(), std::vector<std::string>{"one", "two"});  // goes on if it fails
    harness::assert_le(std::filesystem::file_size(path_), 10u);  // ends the test if not (CR LF: 10)
}

// A table: one test per row, named after the row's `name`.
struct Unit {
    std::string_view name;
    double metres;
};
const Unit kUnits[] = {{"inch", 0.0254}, {"mile", 1609.344}, {"parsec", 3.0857e16}};

HARNESS_TEST_P(round_trips, kUnits, unit, .module = "units") {  // units::round_trips/inch, ...
    if (unit.metres > 1e12) harness::skip("beyond the table's range");
    harness::note n("converting " + std::string(unit.name));  // added to failure messages
    harness::check_near(10.0 * unit.metres / unit.metres, 10.0, 1e-12);
}

HARNESS_TEST(random_order_is_repeatable) {
    std::mt19937_64 random(harness::run_seed());  // the run's seed, the same for every test
    std::vector<std::uint64_t> draws(3);
    for (std::uint64_t& draw : draws) draw = random();
    harness::check_ne(draws[0], draws[1]);
}

// Shares a fixed path with nothing else while it runs: no other test runs beside it.
HARNESS_TEST(writes_the_shared_lock_file, .serial = true) {
    const std::filesystem::path lock = std::filesystem::temp_directory_path() / "example.lock";
    std::ofstream(lock) << harness::test_name();
    harness::check_eq(std::filesystem::exists(lock), true);
    std::filesystem::remove(lock);
}

HARNESS_TEST(wrong_on_purpose) {
    const char* missing = nullptr;
    harness::check_eq(missing, "text");
    harness::check_lt('b', 'a', "alphabetical");
    HARNESS_CHECK(std::string_view("abc").empty());
}

HARNESS_MAIN()
