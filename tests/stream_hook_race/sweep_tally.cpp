/*
 * Sorts race outcomes into counters and prints them as a sentence or an aligned table. The table
 * takes two passes: the first turns the tallies into text and finds the widest cell of each
 * column, the second pads the cells to those widths.
 */
#include "sweep_tally.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace race_check {

namespace {

constexpr std::array<std::string_view, 6> kHeaders{"delay",   "runs",  "by stream",
                                                   "by hook", "twice", "never"};

// The cells must keep the order of kHeaders, since header and value are matched only by column
// index.
std::array<std::string, 6> row_of(const DelayTally& tally) {
    return {std::to_string(tally.delay.count()) + " ms",
            std::to_string(tally.runs),
            std::to_string(tally.by_stream),
            std::to_string(tally.by_hook),
            std::to_string(tally.twice),
            std::to_string(tally.never)};
}

std::string table_line(const std::array<std::string, 6>& cells,
                       const std::array<std::size_t, 6>& widths) {
    std::string line;
    for (std::size_t column = 0; column < cells.size(); ++column) {
        if (column > 0) line += "  ";
        // Each width must be at least its cell's size, or the unsigned subtraction would wrap to a
        // huge count.
        line.append(widths[column] - cells[column].size(), ' ');
        line += cells[column];
    }
    return line + "\n";
}

}  // namespace

void DelayTally::add(const RaceOutcome& outcome) {
    ++runs;
    // The total is judged before the path, so the last two branches see a single delivery. Each
    // call raises runs and one other counter.
    if (outcome.total() == 0)
        ++never;
    else if (outcome.total() > 1)
        ++twice;
    else if (outcome.stream_count == 1)
        ++by_stream;
    else
        ++by_hook;
}

std::string tally_line(const DelayTally& tally) {
    const auto delay = tally.delay.count();
    // The sign becomes a word: -2 prints as "2 ms before send", and 0 counts as after.
    return "hook-check " + std::to_string(delay < 0 ? -delay : delay) +
           (delay < 0 ? " ms before send: " : " ms after send: ") + std::to_string(tally.runs) +
           " runs, " + std::to_string(tally.by_stream) + " by stream, " +
           std::to_string(tally.by_hook) + " by hook-check, " + std::to_string(tally.twice) +
           " twice, " + std::to_string(tally.never) + " never";
}

std::string sweep_table(std::span<const DelayTally> tallies) {
    std::array<std::string, 6> header;
    std::array<std::size_t, 6> widths{};
    for (std::size_t column = 0; column < kHeaders.size(); ++column) {
        header[column] = kHeaders[column];
        widths[column] = kHeaders[column].size();
    }
    std::vector<std::array<std::string, 6>> rows;
    for (const DelayTally& tally : tallies) {
        rows.push_back(row_of(tally));
        // A cell such as "-60000 ms" has nine characters and widens the "delay" column from five
        // to nine.
        for (std::size_t column = 0; column < widths.size(); ++column)
            widths[column] = std::max(widths[column], rows.back()[column].size());
    }
    std::string table = table_line(header, widths);
    for (const auto& row : rows) table += table_line(row, widths);
    return table;
}

}  // namespace race_check
