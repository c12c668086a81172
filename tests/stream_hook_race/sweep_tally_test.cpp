/*
 * Checks the sorting of runs into counts and the exact text of the sentence and the table. The
 * outcomes are built from bare delivery counts with empty texts, so no tool is run. The expected
 * tables are compared as whole strings, which pins the padding, the column gaps and the final
 * newlines together.
 */
#include "sweep_tally.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace race_check {
namespace {

using std::chrono::milliseconds;

RaceOutcome counts(std::size_t stream, std::size_t hook) {
    return {.stream_count = stream, .hook_count = hook, .stream_text = {}, .hook_output = {}};
}

TEST(SweepTallyTest, EachRunCountsUnderTheWayItDelivered) {
    DelayTally tally{.delay = milliseconds(6)};
    // Three of the seven total more than 1: (1, 1), (2, 0) and (0, 3). They share the one "twice"
    // count, and the four counts add up to the runs: 2 + 1 + 3 + 1 = 7.
    for (const RaceOutcome& outcome : {counts(1, 0), counts(1, 0), counts(0, 1), counts(1, 1),
                                       counts(2, 0), counts(0, 3), counts(0, 0)})
        tally.add(outcome);
    EXPECT_EQ(tally.runs, 7u);
    EXPECT_EQ(tally.by_stream, 2u);
    EXPECT_EQ(tally.by_hook, 1u);
    EXPECT_EQ(tally.twice, 3u);
    EXPECT_EQ(tally.never, 1u);
    EXPECT_EQ(tally_line(tally),
              "hook-check 6 ms after send: 7 runs, 2 by stream, 1 by hook-check, 3 twice, 1 never");
}

TEST(SweepTallyTest, TheTableAlignsEachColumnUnderItsHeader) {
    const std::vector<DelayTally> tallies{
        {.delay = milliseconds(0),
         .runs = 25,
         .by_stream = 0,
         .by_hook = 25,
         .twice = 0,
         .never = 0},
        {.delay = milliseconds(12),
         .runs = 1000000,
         .by_stream = 999990,
         .by_hook = 3,
         .twice = 7,
         .never = 0},
    };
    // "12 ms" is as wide as "delay", so "0 ms" gets one leading space; 1000000 stretches "runs" to
    // 7, while the other columns keep their header's width.
    EXPECT_EQ(sweep_table(tallies),
              "delay     runs  by stream  by hook  twice  never\n"
              " 0 ms       25          0       25      0      0\n"
              "12 ms  1000000     999990        3      7      0\n");
    // With no tallies the header still appears, at its own widths.
    EXPECT_EQ(sweep_table({}), "delay  runs  by stream  by hook  twice  never\n");
}

}  // namespace
}  // namespace race_check
