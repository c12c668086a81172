#pragma once
// The run's seed behind harness::run_seed(): the runner sets the shuffle seed (or its absence)
// before the first test starts.
//
//   set_run_shuffle_seed(prepared.shuffle_seed);
//   std::uint64_t seed = harness::run_seed();   // inside a test

#include <cstdint>
#include <optional>
#include <string>

namespace harness {

// REQUIRES: no test of the run has started yet.
void set_run_shuffle_seed(std::optional<std::uint64_t> shuffle_seed);

// The line written once when run_seed() chooses a seed.
std::string chosen_seed_line(std::uint64_t seed);

}  // namespace harness
