#pragma once
// The settings that CI runners pass to a test program through its environment, the protocol
// that splits one program's tests across machines:
//
//   TEST_TOTAL_SHARDS=4 TEST_SHARD_INDEX=1 ./my_tests   # runs selected tests 1, 5, 9, ...
//   TEST_SHARD_STATUS_FILE=path                         # touched when sharding is honoured
//   XML_OUTPUT_FILE=path                                # the JUnit document, whatever the format
//
// Without these variables nothing changes.

#include <optional>
#include <string>

#include "options/command_line.hpp"
#include "options/run_options.hpp"

namespace harness {

// Fills the shard, the status file and the XML file of `options` from `env`; the error message
// (without "error: ") when a value is bad: a shard count or index that is no number, a count
// of 0, an index not below the count, or one of the two without the other.
std::optional<std::string> read_ci_settings(const EnvLookup& env, RunOptions& options);

}  // namespace harness
