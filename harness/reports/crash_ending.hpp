#pragma once
// What a report style still has to write when the run ends in a crash (see
// execution/fatal_report.hpp): the formatter that is running makes it from its own state, so that
// what it keeps (a numbering, open elements, stored results) carries over into the ending.
//
//   CrashEnding ending = written_ending([&](Output& out) {
//       for (const CompletedTest& test : running) write_result(out, test);
//       write_end(out, tally);
//   });

#include <cstddef>
#include <functional>
#include <string>

#include "execution/fatal_report.hpp"
#include "reports/output.hpp"

namespace harness {

// Written in this order: the head, the history's first `history_count` texts (none without a
// history), the tail with the reason at its places. A style that writes as it
// goes has only a tail; one that writes its results at the end keeps them as a history that
// every ending shares, so that no ending copies them.
struct CrashEnding {
    TextWithOutputs head;
    const ReportHistory* history = nullptr;
    std::size_t history_count = 0;
    TextWithOutputs tail;
};

// The ending of a style that writes as it goes: the tail is what `write` writes, a long captured
// output kept as its place and a view of its bytes (which the run's tally keeps). Never
// coloured.
CrashEnding written_ending(const std::function<void(Output&)>& write);

}  // namespace harness
