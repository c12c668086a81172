#include "scenario.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "harness/panic.hpp"

namespace race_check {
namespace {

// The stand-in tool of this build, which delivers exactly once.
const std::string kStandIn = RACE_CHECK_STAND_IN;
// A tool that records its call and exits at once: its listener never publishes a session.
const std::string kFakeTool = RACE_CHECK_TEST_CHILD;

std::string failure_of(std::string_view tool) {
    try {
        run_race_scenario(tool);
    } catch (const harness::PanicUnwind& unwind) {
        return unwind.message();
    }
    return "";
}

TEST(ScenarioTest, PassesAgainstAToolThatDeliversExactlyOnce) {
    EXPECT_EQ(failure_of(kStandIn), "");
}

TEST(ScenarioTest, AListenerWithoutAnInfoFileFailsAfterTheSettleTime) {
    EXPECT_EQ(failure_of(kFakeTool),
              "info.json missing: Os { code: 2, kind: NotFound, message: \"No such file or "
              "directory\" }");
}

TEST(ScenarioTest, AToolThatCannotStartFailsAtTheListener) {
    const std::string missing =
        (std::filesystem::temp_directory_path() / "no-such-velk-for-the-race-check").string();
    EXPECT_EQ(failure_of(missing),
              "spawn failed: Os { code: 2, kind: NotFound, message: \"No such file or "
              "directory\" }");
}

}  // namespace
}  // namespace race_check
