#pragma once
// The notes (harness::note) alive on the calling thread, added to its failure messages.
//
//   harness::note n("case 3 of 16");
//   with_notes("boom") == "boom\nnote: case 3 of 16"
//   HARNESS_CAPTURE(row);
//   with_notes("boom") == "boom\nnote: case 3 of 16\nnote: row := 4"

#include <string>

namespace harness {

// `message`, then the line of the section the calling thread is in, then the lines of every live
// note, capture and info of the thread, oldest first; `message` itself when there are none.
std::string with_notes(std::string message);

}  // namespace harness
