#pragma once
// The events of a run, in the order the runner emits them, and their consumer.
//
// Every call happens on the runner's (main) thread. An error returned by the consumer ends
// the run at once and goes back to the runner's caller.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/outcome.hpp"
#include "harness/result.hpp"

namespace harness {

class RunEventSink {
  public:
    virtual ~RunEventSink() = default;
    virtual Status filtered_out(std::size_t count) = 0;
    virtual Status run_started(std::size_t count, std::optional<std::uint64_t> shuffle_seed) = 0;
    virtual Status test_started(const TestEntry& entry) = 0;
    virtual Status timeout(const TestEntry& entry) = 0;
    virtual Status test_completed(CompletedTest completed) = 0;
};

}  // namespace harness
