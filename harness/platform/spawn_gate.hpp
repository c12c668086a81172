#pragma once
// Starting a child and ending every child exclude each other, so that no child escapes the end
// of all children by being started while it runs. spawn() starts a child and puts it on record
// while it holds a pass; end_all_children() closes the gate for good before it kills what is on
// record, waiting for a start in progress to be recorded first.
//
//   auto pass = spawn_pass();
//   if (!pass) return kEndingError;   // the children are being ended: nothing starts any more
//   ... start the child, record it ...
//
// REQUIRES: a pass is released before its holder can end all children.

#include <mutex>
#include <optional>

#include "harness/error.hpp"

namespace harness::platform {

std::optional<std::unique_lock<std::mutex>> spawn_pass();

// Closes the gate; returns once no start is in progress.
void close_spawn_gate();

// What spawn() returns once the gate is closed.
Error spawn_gate_closed_error();

}  // namespace harness::platform
