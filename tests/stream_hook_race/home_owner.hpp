#pragma once
// Sandbox homes name the check that owns them: a home is made with the prefix
// "stream_hook_race-<process id>-<start>", so the name itself, made in one step with the
// directory, records its owner where the tool does not look. A check ended by force (SIGKILL,
// `taskkill /f`) runs no code at its end and leaves its home behind; the next check removes the
// homes whose owner has ended, and never the home of a check that still runs.
//
//   auto home = platform::TempDir::create(owned_home_prefix());
//   remove_abandoned_homes(home->path().parent_path());

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/process_identity.hpp"

namespace race_check {

// The prefix of a home owned by the calling process.
std::string owned_home_prefix();
// The prefix of a home owned by `owner`. A start the system did not tell (0) is written
// "unknown", a name home_owner() takes for no owner's: no other check can then take a live
// check's home for a dead one's, and the home is left to its own check to remove.
std::string home_prefix_of(const harness::platform::ProcessIdentity& owner);

// The owner recorded in the name of a sandbox home; std::nullopt for any other name.
std::optional<harness::platform::ProcessIdentity> home_owner(std::string_view name);

// Removes every sandbox home directly in `temporary_dir` whose owner has ended. Errors are
// ignored: a home that cannot be removed now is tried again by the next check.
void remove_abandoned_homes(const std::filesystem::path& temporary_dir);

}  // namespace race_check
