#pragma once
// The names of the environment variables that change what the harness does.

#include <string_view>

namespace harness {

// Present with any text, it opens the gate for -Z unstable-options.
inline constexpr std::string_view kBootstrapVariable = "HARNESS_BOOTSTRAP";
inline constexpr std::string_view kNoCaptureVariable = "HARNESS_NOCAPTURE";
inline constexpr std::string_view kShuffleVariable = "HARNESS_SHUFFLE";
inline constexpr std::string_view kShuffleSeedVariable = "HARNESS_SHUFFLE_SEED";
inline constexpr std::string_view kTestThreadsVariable = "HARNESS_TEST_THREADS";
inline constexpr std::string_view kUnitTimeVariable = "HARNESS_TEST_TIME_UNIT";
inline constexpr std::string_view kIntegrationTimeVariable = "HARNESS_TEST_TIME_INTEGRATION";
inline constexpr std::string_view kDoctestTimeVariable = "HARNESS_TEST_TIME_DOCTEST";
// The stack size of test threads, in bytes.
inline constexpr std::string_view kMinStackVariable = "HARNESS_MIN_STACK";
// Whether and how panic reports show a backtrace; read once, at the first report.
inline constexpr std::string_view kBacktraceVariable = "HARNESS_BACKTRACE";
// "1": a failure stops in the debugger attached to the program, if any.
inline constexpr std::string_view kBreakOnFailureVariable = "HARNESS_BREAK_ON_FAILURE";

// A tag expression: only the tests whose tags it matches run or are listed.
inline constexpr std::string_view kTagsVariable = "HARNESS_TAGS";

// Set by CI runners that split a program's tests across machines.
inline constexpr std::string_view kTotalShardsVariable = "TEST_TOTAL_SHARDS";
inline constexpr std::string_view kShardIndexVariable = "TEST_SHARD_INDEX";
inline constexpr std::string_view kShardStatusFileVariable = "TEST_SHARD_STATUS_FILE";
inline constexpr std::string_view kXmlOutputFileVariable = "XML_OUTPUT_FILE";

}  // namespace harness
