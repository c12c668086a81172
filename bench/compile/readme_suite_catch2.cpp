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

#include "readme_suite_parts.hpp"

TEST_CASE_METHOD(Journal, "keeps lines in order") {
    write("one");
    write("two");
    CHECK(lines() == std::vector<std::string>{"one", "two"});
    REQUIRE(std::filesystem::file_size(path_) <= 8u);
}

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

#include "readme_suite_common_cases.inc"
