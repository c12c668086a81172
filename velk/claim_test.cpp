/*
 * Checks the format of claim names, then follows claims through delivery in a mailbox on disk. The
 * fixture plants claims under chosen owners with `leave_claim`, runs a delivery that collects the
 * printed lines, and counts what stays in claimed/. A claim whose owner has ended must come out as
 * a delivered message of its own box; other claims must stay where they are.
 */
#include "claim.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "atomic_file.hpp"
#include "mailbox.hpp"
#include "process_tag.hpp"
#include "unique_id.hpp"

namespace velk {
namespace {

namespace fs = std::filesystem;

TEST(ClaimNames, RoundTripAndRefuseOtherNames) {
    const ClaimName claim{"00001-ab", "pending", "4711-99"};
    EXPECT_EQ(claim_file_name(claim), "00001-ab@pending@4711-99");
    const auto parsed = parse_claim_file_name("00001-ab@pending@4711-99");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->message, "00001-ab");
    EXPECT_EQ(parsed->box, "pending");
    EXPECT_EQ(parsed->owner, "4711-99");
    // In turn: too few separators, an empty part in each of the three places, one part too many,
    // and a temporary file's name.
    for (const char* name : {"00001-ab", "a@b", "@b@c", "a@@c", "a@b@", "a@b@c@d", ".tmp-1"})
        EXPECT_FALSE(parse_claim_file_name(name)) << name;
}

class ClaimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random suffix keeps test runs that share the temporary directory apart.
        home_ = fs::temp_directory_path() / ("velk-claim-" + random_hex(8));
        dir_ = agent_dir(home_, "agent");
        fs::create_directories(dir_.root);
        ASSERT_TRUE(ensure_mailbox(dir_));
    }
    void TearDown() override { fs::remove_all(home_); }

    // A claim of `box` left in claimed/ by `owner`.
    void leave_claim(const std::string& message, const std::string& box, const std::string& owner,
                     const std::string& body) {
        // The temporary file goes to the agent's root, so claimed/ never shows a half-written
        // entry.
        ASSERT_TRUE(write_file_atomically(dir_.claimed() / claim_file_name({message, box, owner}),
                                          body, dir_.root));
    }

    std::vector<std::string> deliver(const fs::path& box) {
        std::vector<std::string> printed;
        deliver_box(box, dir_.claimed(), [&](std::string_view line) {
            printed.emplace_back(line);
            // True reports the line as printed, which lets the delivery remove its claim; with
            // false the claim stays.
            return true;
        });
        return printed;
    }

    std::size_t claims_left() {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_.claimed()), {}));
    }

    fs::path home_;
    AgentDir dir_;
};

// An owner with the calling process's id but another start time: a process that has ended.
std::string ended_owner() {
    // Keeps the id up to the '-' and replaces the rest: "4711-99" becomes "4711-1".
    const std::string own = own_process_tag();
    return own.substr(0, own.find('-')) + "-1";
}

TEST_F(ClaimTest, AClaimNamesItsMessageBoxAndOwner) {
    ASSERT_TRUE(store_message(dir_, dir_.pending(), "body"));
    // The callback reports failed output, so the claim made by this very process remains for
    // inspection.
    const auto result =
        deliver_box(dir_.pending(), dir_.claimed(), [](std::string_view) { return false; });
    ASSERT_EQ(result, Delivery::output_failed);
    const auto claimed = fs::directory_iterator(dir_.claimed())->path();
    const auto claim = parse_claim_file_name(claimed.filename().string());
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->box, "pending");
    EXPECT_EQ(claim->owner, own_process_tag());
    EXPECT_EQ(read_whole_file(claimed), "body");
}

TEST_F(ClaimTest, AClaimWhoseOwnerEndedIsDeliveredOnceInItsPlace) {
    ASSERT_TRUE(store_message(dir_, dir_.pending(), "later"));
    // This name sorts ahead of the one `store_message` gives, so "earlier" is printed first
    // although it was written second.
    leave_claim("00000000000000000001-00", "pending", ended_owner(), "earlier");
    EXPECT_EQ(deliver(dir_.pending()), (std::vector<std::string>{"earlier", "later"}));
    EXPECT_EQ(claims_left(), 0u);
    EXPECT_TRUE(deliver(dir_.pending()).empty());
}

TEST_F(ClaimTest, ClaimsOfALiveOwnerOrOfAnotherBoxStay) {
    struct Case {
        const char* what;
        std::string box;
        std::string owner;
    };
    // The last owner has no readable tag; it is treated like a running one, so its message is not
    // taken from it.
    const Case cases[] = {
        {"live owner", "pending", own_process_tag()},
        {"another box", "duplicates", ended_owner()},
        {"owner that cannot be judged", "pending", "unknown"},
    };
    for (const Case& c : cases) {
        leave_claim("00000000000000000001-00", c.box, c.owner, "kept");
        EXPECT_TRUE(deliver(dir_.pending()).empty()) << c.what;
        EXPECT_EQ(claims_left(), 1u) << c.what;
        // Empties claimed/ so that the next case counts its own claim alone.
        fs::remove_all(dir_.claimed());
        fs::create_directory(dir_.claimed());
    }
}

TEST_F(ClaimTest, AnAbandonedDuplicateReturnsToItsOwnBox) {
    // The claim returns by a rename into this directory, which must exist for that to succeed.
    fs::create_directory(dir_.duplicates());
    leave_claim("00000000000000000001-00", "duplicates", ended_owner(), "copy");
    EXPECT_TRUE(deliver(dir_.pending()).empty());
    EXPECT_EQ(deliver(dir_.duplicates()), (std::vector<std::string>{"copy"}));
}

}  // namespace
}  // namespace velk
