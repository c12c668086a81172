#pragma once
// The notes (harness::note) alive on the calling thread, added to its failure messages.
//
//   harness::note n("case 3 of 16");
//   with_notes("boom") == "boom\nnote: case 3 of 16"

#include <string>

namespace harness {

// `message`, then one "note: {text}" line per live note of the calling thread, oldest first;
// `message` itself when none lives.
std::string with_notes(std::string message);

}  // namespace harness
