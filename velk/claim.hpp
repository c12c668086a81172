#pragma once

// Claims that name their owner. A deliverer claims a message by one atomic rename from its box
// into claimed/, under a name that records the message, the box it came from and the claiming
// process's tag:
//
//     claimed/<message>@<box>@<owner tag>
//
// A deliverer that is killed, or whose output failed, before it removed its claim leaves the
// message there; once that owner has ended, the next deliverer of the box returns the message
// to it under its own name, so it keeps its place in the send order and is delivered again.
// Only a deliverer killed between the moment its print reached the output and the removal of its
// claim (one system call) has its message delivered twice.
//
//     return_abandoned_claims(dir.pending(), dir.claimed());
//     if (auto file = claim_message(dir.pending(), name, dir.claimed())) { ... print, remove }

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velk {

struct ClaimName {
    std::string message;
    std::string box;
    std::string owner;
};

// The name of a claim in claimed/, and the parts of one; std::nullopt for a name that is not a
// claim's (such as a temporary file).
std::string claim_file_name(const ClaimName& claim);
std::optional<ClaimName> parse_claim_file_name(std::string_view name);

// Moves message `name` of `box` into `claimed` as this process's claim. The claimed file, or
// std::nullopt when another deliverer was first or the box is gone.
std::optional<std::filesystem::path> claim_message(const std::filesystem::path& box,
                                                   const std::string& name,
                                                   const std::filesystem::path& claimed);

// Puts this process's claim `claimed_file` of message `name` back into `box`, for a claim whose
// message could not be read: the next delivery of the box takes it again. False when the claim
// could not be moved back.
bool return_claim(const std::filesystem::path& claimed_file, const std::filesystem::path& box,
                  const std::string& name);

// Returns to `box` every claim of a message from that box whose owner has ended. A claim another
// deliverer returns at the same moment is returned once.
void return_abandoned_claims(const std::filesystem::path& box,
                             const std::filesystem::path& claimed);

}  // namespace velk
