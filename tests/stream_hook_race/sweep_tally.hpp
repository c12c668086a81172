#pragma once
// What the runs of the race at one hook-check delay delivered, and the table of every delay that
// a sweep ran:
//
//   race_check::DelayTally tally{.delay = 6ms};
//   tally.add(outcome);             // by stream, by hook-check, twice (or more), or never
//   tally_line(tally);              // "hook-check 6 ms after send: 40 runs, 31 by stream, ..."
//   sweep_table(tallies);           // one row per delay, under a header
//
// "twice" counts every run whose total is above 1, whichever paths delivered.

#include <chrono>
#include <cstddef>
#include <span>
#include <string>

#include "scenario.hpp"

namespace race_check {

struct DelayTally {
    std::chrono::milliseconds delay{0};
    std::size_t runs = 0;
    std::size_t by_stream = 0;
    std::size_t by_hook = 0;
    std::size_t twice = 0;
    std::size_t never = 0;

    void add(const RaceOutcome& outcome);
};

std::string tally_line(const DelayTally& tally);

// Columns delay, runs, by stream, by hook, twice, never, each right-aligned under its header and
// two spaces apart; every line ends with a newline.
std::string sweep_table(std::span<const DelayTally> tallies);

}  // namespace race_check
