#pragma once
// The log file that --logfile names, for a listing and for a run alike: one line per listed
// test, or one per completed test in completion order.
//
//   run_log_line(completed) == "ok stream_and_hook_check_deliver_exactly_once <0.612s>\n"
//   listing_log_line("test", "stream_and_hook_check_deliver_exactly_once")
//       == "test stream_and_hook_check_deliver_exactly_once\n"
//
// The name is never padded and the time is never coloured, whatever the console style.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/outcome.hpp"
#include "harness/result.hpp"
#include "platform/files.hpp"

namespace harness {

// "ok", "failed", "failed: {message}", "ignored", "ignored: {ignore_message}",
// "failed (time limit exceeded)" or the benchmark sample text.
std::string run_log_word(const TestEntry& entry, const TestOutcome& outcome);

// "{word} {name}", " <{seconds}s>" when the test was timed, then "\n".
std::string run_log_line(const CompletedTest& completed);

// "{kind_word} {name}\n", kind_word being "test" or "benchmark".
std::string listing_log_line(std::string_view kind_word, std::string_view name);

// The log file of one listing or run; without a path there is none and writing does nothing.
class LogFile {
  public:
    // Creates the file, or empties it when it exists, before anything is listed or run.
    static Result<LogFile> open(const std::optional<std::filesystem::path>& path);

    Status write(std::string_view line);

  private:
    explicit LogFile(std::optional<platform::OutputFile> file) : file_(std::move(file)) {}

    std::optional<platform::OutputFile> file_;
};

}  // namespace harness
