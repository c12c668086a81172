#pragma once
// The per-run counters and lists that the report driver keeps and formatters read. A record,
// once in a list, is never moved (the lists are deques), so a formatter may keep a view of its
// output until the run ends.

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/outcome.hpp"
#include "platform/files.hpp"

namespace harness {

struct ReportedTest {
    TestEntry entry;
    std::string output;  // as captured; a formatter may keep a view of it until the run ends
    std::string note;    // shown after the output: a failure's message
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
    std::deque<ReportedTest> successes;
    std::deque<ReportedTest> failures;
    std::deque<ReportedTest> ignores;
    std::deque<ReportedTest> time_failures;
    bool show_output = false;

    std::size_t current_test_count() const { return passed + failed + ignored + measured; }
};

}  // namespace harness
