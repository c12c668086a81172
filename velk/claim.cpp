/*
 * Uses file names as the only record of who holds a message, and renames as the only lock.
 * claim_message moves a file out of its box under a three-part name; return_claim and
 * return_abandoned_claims move it back. The latter parses that name to learn the box, the
 * message's own name and the owner, so building and parsing must stay in step.
 */
#include "claim.hpp"

#include <system_error>

#include "process_tag.hpp"

namespace velk {

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = '@';

const std::string& own_tag() {
    static const std::string tag = own_process_tag();
    return tag;
}

}  // namespace

std::string claim_file_name(const ClaimName& claim) {
    return claim.message + kSeparator + claim.box + kSeparator + claim.owner;
}

std::optional<ClaimName> parse_claim_file_name(std::string_view name) {
    // For "m1@pending@77-5" first is 2 and second is 10, which gives "m1", "pending" and "77-5";
    // an empty part or a third separator gives std::nullopt.
    const auto first = name.find(kSeparator);
    if (first == std::string_view::npos || first == 0) return std::nullopt;
    const auto second = name.find(kSeparator, first + 1);
    if (second == std::string_view::npos || second == first + 1 || second + 1 == name.size())
        return std::nullopt;
    if (name.find(kSeparator, second + 1) != std::string_view::npos) return std::nullopt;
    return ClaimName{std::string(name.substr(0, first)),
                     std::string(name.substr(first + 1, second - first - 1)),
                     std::string(name.substr(second + 1))};
}

std::optional<fs::path> claim_message(const fs::path& box, const std::string& name,
                                      const fs::path& claimed) {
    const fs::path claimed_file =
        claimed / claim_file_name({name, box.filename().string(), own_tag()});
    std::error_code error;
    fs::rename(box / name, claimed_file, error);
    if (error) return std::nullopt;
    return claimed_file;
}

bool return_claim(const fs::path& claimed_file, const fs::path& box, const std::string& name) {
    std::error_code error;
    fs::rename(claimed_file, box / name, error);
    return !error;
}

void return_abandoned_claims(const fs::path& box, const fs::path& claimed) {
    const std::string box_name = box.filename().string();
    std::error_code error;
    for (fs::directory_iterator it(claimed, error), end; !error && it != end; it.increment(error)) {
        const std::optional<ClaimName> claim =
            parse_claim_file_name(it->path().filename().string());
        if (!claim || claim->box != box_name || process_tag_running(claim->owner)) continue;
        // Kept apart from `error`, which the loop condition tests: one failed rename stored there
        // would end the scan and leave later claims unreturned.
        std::error_code ignored;
        fs::rename(it->path(), box / claim->message, ignored);
    }
}

}  // namespace velk
