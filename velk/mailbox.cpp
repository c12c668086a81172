#include "mailbox.hpp"

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

#include "atomic_file.hpp"
#include "claim.hpp"
#include "journal.hpp"
#include "unique_id.hpp"

namespace velk {

namespace fs = std::filesystem;

namespace {

// Creation also reports false when the directory is already there, so the answer comes from
// looking afterwards. Two processes that create it at once both succeed.
bool ensure_directory(const fs::path& dir) {
    std::error_code error;
    fs::create_directory(dir, error);
    return directory_exists(dir);
}

}  // namespace

std::vector<std::string> message_names(const fs::path& box) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(box, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (!name.starts_with(kTemporaryPrefix)) names.push_back(std::move(name));
    }
    // A directory lists its entries in no fixed order; sorting restores the send order.
    std::sort(names.begin(), names.end());
    return names;
}

bool ensure_mailbox(const AgentDir& dir) {
    if (!directory_exists(dir.root)) return false;
    return ensure_directory(dir.pending()) && ensure_directory(dir.claimed());
}

bool store_message(const AgentDir& dir, const fs::path& box, std::string_view body) {
    if (!ensure_directory(box)) return false;
    // The temporary file sits beside the box, not in it, so no deliverer sees a partial message.
    const std::string name = time_ordered_id();
    if (!write_file_atomically(box / name, body, dir.root)) return false;
    journal("stored", name);
    return true;
}

std::string body_from_input(std::string_view text) {
    // A carriage return goes only together with the line feed after it: "token\r\n" gives "token",
    // while "token\r" stays whole and "token\n\n" keeps one line feed.
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
        if (text.ends_with('\r')) text.remove_suffix(1);
    }
    return std::string(text);
}

std::string one_line(std::string_view body) {
    std::string line(body);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

Delivery deliver_box(const fs::path& box, const fs::path& claimed, const PrintMessage& print) {
    return_abandoned_claims(box, claimed);
    for (const std::string& name : message_names(box)) {
        const std::optional<fs::path> claimed_file = claim_message(box, name, claimed);
        if (!claimed_file) continue;  // another deliverer was first, or the box is gone
        journal("claimed", name);
        const auto body = read_whole_file(*claimed_file);
        if (!body) {
            // Left in claimed/ it would wait there for this process's end. Under Wine a message
            // just renamed into claimed/ has at times failed to open.
            journal("unreadable", name);
            return_claim(*claimed_file, box, name);
            continue;
        }
        if (!print(one_line(*body))) return Delivery::output_failed;
        journal("printed", name);
        std::error_code error;
        fs::remove(*claimed_file, error);
    }
    return Delivery::complete;
}

}  // namespace velk
