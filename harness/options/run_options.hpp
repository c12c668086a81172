#pragma once
// The parsed command line and environment settings of one process; read-only once built.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tags.hpp"
#include "options/time_options.hpp"

namespace harness {

enum class IgnoredMode { exclude_ignored, include_ignored, only_ignored };
enum class ColorChoice { auto_, always, never };

// One shard of a run split across processes: of the selected tests, in list order, this one
// runs those whose position modulo `total` is `index`.
struct ShardChoice {
    std::size_t total = 1;
    std::size_t index = 0;  // below total
};

struct RunOptions {
    bool force_run_in_process = false;
    bool exclude_should_panic = false;
    bool fail_fast = false;
    std::optional<TimeOptions> time_options;
    bool shuffle = false;
    std::optional<std::uint64_t> shuffle_seed;
    bool exact = false;
    bool list = false;
    std::vector<std::string> skip;
    bool run_benchmarks = false;
    bool run_tests = true;
    std::optional<std::filesystem::path> logfile;
    IgnoredMode ignored_mode = IgnoredMode::exclude_ignored;
    std::vector<std::string> filters;
    bool no_capture = false;
    std::optional<std::size_t> test_threads;  // never 0
    ColorChoice color = ColorChoice::auto_;
    // The name of the report style (options/report_style_row.hpp); empty: the first style.
    std::string_view format;
    bool show_output = false;
    bool panic_abort = false;
    // From a CI runner's environment (TEST_TOTAL_SHARDS, TEST_SHARD_INDEX,
    // TEST_SHARD_STATUS_FILE, XML_OUTPUT_FILE); absent when it does not set them.
    std::optional<ShardChoice> shard;
    std::optional<std::filesystem::path> shard_status_file;
    std::optional<std::filesystem::path> xml_output_file;
    // From HARNESS_TAGS: only tests whose tags match are selected.
    std::optional<TagExpression> tags;
};

}  // namespace harness
