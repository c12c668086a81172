// The README's example of a real suite (tests/e2e/readme_suite_example.cpp) written with
// Catch2, for bench/run's compile workload: the same fixture, table, seed, serial test and
// checks, in that framework's own forms.
#include <catch2/catch.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

class Journal {
  public:
    Journal() { std::filesystem::create_directories(dir_); }
    ~Journal() { std::filesystem::remove_all(dir_); }

  protected:
    void write(std::string_view line) { std::ofstream(path_, std::ios::app) << line << '\n'; }
    std::vector<std::string> lines() const {
        std::ifstream file(path_);
        std::vector<std::string> read;
        for (std::string line; std::getline(file, line);) read.push_back(line);
        return read;
    }
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() / "journal-test";
    std::filesystem::path path_ = dir_ / "journal.txt";
};

TEST_CASE_METHOD(Journal, "keeps lines in order") {
    write("one");
    write("two");
    CHECK(lines() == std::vector<std::string>{"one", "two"});
    REQUIRE(std::filesystem::file_size(path_) <= 8u);
}

struct Unit {
    std::string_view name;
    double metres;
};
const Unit kUnits[] = {{"inch", 0.0254}, {"mile", 1609.344}, {"parsec", 3.0857e16}};

TEST_CASE("units round trips") {
    for (const Unit& unit : kUnits) {
        DYNAMIC_SECTION(std::string(unit.name)) {
            if (unit.metres > 1e12) continue;
            INFO("converting " << std::string(unit.name));
            CHECK(10.0 * unit.metres / unit.metres == Approx(10.0).margin(1e-12));
        }
    }
}

TEST_CASE("random order is repeatable") {
    std::mt19937_64 random(Catch::rngSeed());
    std::vector<std::uint64_t> draws(3);
    for (std::uint64_t& draw : draws) draw = random();
    CHECK(draws[0] != draws[1]);
}

TEST_CASE("writes the shared lock file") {
    const std::filesystem::path lock = std::filesystem::temp_directory_path() / "example.lock";
    std::ofstream(lock) << "writes the shared lock file";
    CHECK(std::filesystem::exists(lock) == true);
    std::filesystem::remove(lock);
}

TEST_CASE("wrong on purpose") {
    const char* missing = nullptr;
    CHECK(missing == std::string_view("text").data());
    INFO("alphabetical");
    CHECK('b' < 'a');
    CHECK(std::string_view("abc").empty());
}
