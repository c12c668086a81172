/*
 * Checks the fault table, the choice of box for hook-check and the write pattern of the flood. The
 * table tests compare plain return values. The flood test gives each stream its own
 * RecordingBuffer, and both buffers append to one shared string, so the order of writes across the
 * two streams can be read back.
 */
#include "faults.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace velk {
namespace {

TEST(Faults, EveryNameChoosesItsMode) {
    const std::pair<const char*, Fault> cases[] = {
        {"", Fault::none},
        {"duplicate", Fault::duplicate},
        {"drop", Fault::drop},
        {"stream-twice", Fault::stream_twice},
        {"crlf", Fault::crlf},
        {"invalid-utf8", Fault::invalid_utf8},
        {"no-info", Fault::no_info},
        {"session-number", Fault::session_number},
        {"send-fails", Fault::send_fails},
        {"ignore-stop", Fault::ignore_stop},
        {"flood", Fault::flood},
        {"racy-claim", Fault::racy_claim},
    };
    for (const auto& [name, fault] : cases) EXPECT_EQ(parse_fault(name), fault) << name;
    // Near misses must not be accepted: wrong case, an underscore for the hyphen, a stray space,
    // and "none", which names the enumerator but is no mode name.
    for (const char* name : {"Duplicate", "stream_twice", " drop", "none", "crlf "}) {
        EXPECT_EQ(parse_fault(name), std::nullopt) << name;
    }
}

TEST(Faults, KnownNamesListEveryModeButCorrectBehaviourInOrder) {
    EXPECT_EQ(known_fault_names(),
              "duplicate, drop, stream-twice, crlf, invalid-utf8, no-info, session-number, "
              "send-fails, ignore-stop, flood, racy-claim");
}

TEST(Faults, OnlyStreamFaultsKeepHookCheckAwayFromPendingMessages) {
    EXPECT_EQ(hook_source(Fault::none), HookSource::pending);
    EXPECT_EQ(hook_source(Fault::flood), HookSource::pending);
    EXPECT_EQ(hook_source(Fault::ignore_stop), HookSource::pending);
    EXPECT_EQ(hook_source(Fault::racy_claim), HookSource::pending);
    EXPECT_EQ(hook_source(Fault::duplicate), HookSource::duplicates);
    for (Fault fault : {Fault::stream_twice, Fault::crlf, Fault::invalid_utf8}) {
        EXPECT_EQ(hook_source(fault), HookSource::nothing);
    }
}

// Records which stream each write went to, to see the interleaving.
class RecordingBuffer : public std::stringbuf {
  public:
    // `order` is kept by reference and shared between buffers, so it must outlive them.
    RecordingBuffer(std::string& order, char tag) : order_(order), tag_(tag) {}

  protected:
    // std::ostream::write passes its whole block on in one call, so each chunk leaves one tag,
    // whatever its length.
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        order_ += tag_;
        return std::stringbuf::xsputn(data, count);
    }

  private:
    std::string& order_;
    char tag_;
};

TEST(Faults, FloodWritesOneMebibyteToEachStreamInterleaved) {
    std::string order;
    RecordingBuffer out_buffer(order, 'o');
    RecordingBuffer err_buffer(order, 'e');
    std::ostream out(&out_buffer);
    std::ostream err(&err_buffer);
    flood(out, err);
    EXPECT_EQ(out_buffer.str().size(), kFloodBytes);
    EXPECT_EQ(err_buffer.str().size(), kFloodBytes);
    EXPECT_EQ(out_buffer.str(), err_buffer.str());
    EXPECT_TRUE(out_buffer.str().ends_with('\n'));
    // One big write to each stream would give "oe", which also alternates. More than two tags
    // prove that the output came in chunks.
    ASSERT_GT(order.size(), 2u);
    // With 256 chunks on each stream the string holds 512 tags, even positions for `out` and odd
    // ones for `err`.
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i % 2 == 0 ? 'o' : 'e');
}

}  // namespace
}  // namespace velk
