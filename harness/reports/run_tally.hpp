#pragma once
// The per-run counters and lists that the report driver keeps and formatters read.

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/outcome.hpp"
#include "platform/files.hpp"

namespace harness {

struct ReportedTest {
    TestEntry entry;
    std::string output;
};

struct RunTally {
    std::optional<platform::OutputFile> log_file;
    std::size_t total = 0;
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t ignored = 0;
    std::size_t filtered_out = 0;
    std::size_t measured = 0;
    std::map<std::string, std::pair<double, double>> metrics;  // name -> (median, deviation)
    std::optional<std::chrono::nanoseconds> suite_time;
    std::vector<ReportedTest> successes;
    std::vector<ReportedTest> failures;
    std::vector<ReportedTest> ignores;
    std::vector<ReportedTest> time_failures;
    bool show_output = false;

    std::size_t current_test_count() const { return passed + failed + ignored + measured; }
};

}  // namespace harness
