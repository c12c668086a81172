#pragma once

// An agent's messages on disk, and their exactly-once hand-over. A message is one file in a box
// directory (pending/, or duplicates/ under the fault `duplicate`). Whoever delivers it first
// claims it by one atomic rename into claimed/: the rename of a given file succeeds for exactly
// one process, and only that process prints the message. The claimed file is removed only after
// the print succeeded, and a claim whose owner ended first is returned to its box (claim.hpp),
// so a claimed message is never lost.
//
//     store_message(dir, dir.pending(), body);
//     deliver_box(dir.pending(), dir.claimed(), [&](std::string_view line) { ... return ok; });

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "state_dir.hpp"

namespace velk {

// Creates the box directories of an existing agent directory where they are missing; never
// creates the agent directory itself. Returns false when one of them cannot be made.
bool ensure_mailbox(const AgentDir& dir);

// Stores `body` as a new message in `box`, written atomically under a name that sorts after every
// earlier message. Returns false when it could not be stored.
bool store_message(const AgentDir& dir, const std::filesystem::path& box, std::string_view body);

// The body that standard input `text` carries: one trailing newline ("\n" or "\r\n") removed.
std::string body_from_input(std::string_view text);

// `body` as one line of output: every carriage return and line feed in it becomes a space.
std::string one_line(std::string_view body);

// The message names in `box`, in send order, temporary files left out. A box that cannot be read
// holds nothing.
std::vector<std::string> message_names(const std::filesystem::path& box);

// Writes one delivered message; returns false when the output failed.
using PrintMessage = std::function<bool(std::string_view line)>;

enum class Delivery { complete, output_failed };

// Returns the abandoned claims of `box` to it, then claims every message in `box`, in the order
// they were sent, and prints each claimed one as one line; a claimed message that cannot be read
// goes back to `box` for the next delivery. Messages claimed by another process
// are skipped. Stops at the first failed print, leaving that message in `claimed` until this
// process has ended.
Delivery deliver_box(const std::filesystem::path& box, const std::filesystem::path& claimed,
                     const PrintMessage& print);

}  // namespace velk
