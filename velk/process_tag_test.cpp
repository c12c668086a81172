/*
 * Round-trips the tag of the live test process, then varies its start, and feeds in malformed
 * texts.
 */
#include "process_tag.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velk {
namespace {

TEST(ProcessTag, TheCallingProcessRunsAndALaterStartOfItsIdDoesNot) {
    const std::string own = own_process_tag();
    ASSERT_FALSE(own.empty());
    EXPECT_TRUE(process_tag_running(own));
    const std::string id = own.substr(0, own.find('-'));
    EXPECT_FALSE(process_tag_running(id + "-1"));
    // The added digit makes the start ten times larger, so only the start comparison can tell the
    // tags apart.
    EXPECT_FALSE(process_tag_running(id + "-" + own.substr(own.find('-') + 1) + "0"));
}

TEST(ProcessTag, TextsThatAreNoTagsCountAsRunning) {
    for (const char* text : {"", "4711", "-", "a-1", "1-b", "1-2-3", " 1-2"})
        EXPECT_TRUE(process_tag_running(text)) << text;
}

}  // namespace
}  // namespace velk
