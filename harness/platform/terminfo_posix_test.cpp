/*
 * Checks terminal descriptions against the system's real terminfo database, so the results depend
 * on the entries installed there. Expected bytes come from two sources: literals written in the
 * tests, and the output of the system's `tput`, run through a shell. The remaining tests cover the
 * colour range rules, names that cannot be loaded, the built-in description, and the order in
 * which a description is chosen from the two environment values.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/terminfo.hpp"

namespace harness::platform {
namespace {

// What the system's own `tput` prints for a capability, or absent when it is not installed.
std::optional<std::string> tput_bytes(const std::string& arguments) {
    // The arguments go to the shell unquoted, so they must be plain words; error output is dropped
    // to keep the test log readable.
    FILE* pipe = popen(("tput " + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    char buffer[64];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    // The exit status is known only after the output has been read to its end. A shell that finds
    // no tput exits non-zero, which gives absent here, as does a tput that fails.
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

TEST(TerminfoTest, LoadsXterm256ColourFromTheDatabase) {
    auto terminal = Terminfo::load("xterm-256color");
    ASSERT_TRUE(terminal.has_value());
    EXPECT_EQ(terminal->colours(), 256);
    // The bytes of the description shipped with the system (ncurses-base).
    EXPECT_EQ(terminal->set_foreground_bytes(2), "\x1b[32m");
    // With 256 colours, 9 is in range and is not folded, so the bright code 91 comes out and not
    // 31.
    EXPECT_EQ(terminal->set_foreground_bytes(9), "\x1b[91m");
    EXPECT_EQ(terminal->reset_bytes(), "\x1b(B\x1b[m");
}

TEST(TerminfoTest, AgreesWithTputForEveryReportColour) {
    auto terminal = Terminfo::load("xterm-256color");
    ASSERT_TRUE(terminal.has_value());
    // This first call only probes for tput. Without the skip, an absent answer would compare
    // unequal to every string below and fail the test.
    if (!tput_bytes("-T xterm-256color sgr0")) GTEST_SKIP() << "tput is not installed";
    for (int colour : {1, 2, 3, 6}) {
        EXPECT_EQ(terminal->set_foreground_bytes(colour),
                  tput_bytes("-T xterm-256color setaf " + std::to_string(colour)))
            << "colour " << colour;
    }
    EXPECT_EQ(terminal->reset_bytes(), tput_bytes("-T xterm-256color sgr0"));
}

TEST(TerminfoTest, EightColourTerminalFoldsBrightColoursAndRejectsOthers) {
    auto terminal = Terminfo::load("xterm-color");
    ASSERT_TRUE(terminal.has_value());
    ASSERT_EQ(terminal->colours(), 8);
    // Folding subtracts 8, so 9 gives 1 and 15 gives 7. 16 lies beyond the folded range and -1
    // below it, so both yield no bytes.
    EXPECT_EQ(terminal->set_foreground_bytes(9), terminal->set_foreground_bytes(1));
    EXPECT_EQ(terminal->set_foreground_bytes(15), terminal->set_foreground_bytes(7));
    EXPECT_EQ(terminal->set_foreground_bytes(16), "");
    EXPECT_EQ(terminal->set_foreground_bytes(-1), "");
}

TEST(TerminfoTest, TerminalWithoutColourCapabilitiesHasNoColours) {
    auto terminal = Terminfo::load("dumb");
    ASSERT_TRUE(terminal.has_value());
    // The description loads, but colours() is 0 without "setaf" and "setab", so even colour 1 is
    // out of range.
    EXPECT_EQ(terminal->colours(), 0);
    EXPECT_EQ(terminal->set_foreground_bytes(1), "");
    EXPECT_EQ(terminal->reset_bytes(), "");
}

TEST(TerminfoTest, UnknownTerminalCannotBeLoaded) {
    EXPECT_FALSE(Terminfo::load("no-such-terminal-for-colour-tests").has_value());
    // load() turns an empty name away itself, before it asks the library.
    EXPECT_FALSE(Terminfo::load("").has_value());
}

TEST(TerminfoTest, BuiltInCygwinDescription) {
    const Terminfo terminal = Terminfo::cygwin();
    EXPECT_EQ(terminal.colours(), 8);
    EXPECT_EQ(terminal.set_foreground_bytes(1), "\x1b[31m");
    EXPECT_EQ(terminal.set_foreground_bytes(6), "\x1b[36m");
    // 10 folds to 2 and 8 folds to 0, which shows both that folding applies to the built-in
    // description and that its lower edge is included.
    EXPECT_EQ(terminal.set_foreground_bytes(10), "\x1b[32m");
    EXPECT_EQ(terminal.set_foreground_bytes(8), "\x1b[30m");
    EXPECT_EQ(terminal.set_foreground_bytes(16), "");
    EXPECT_EQ(terminal.reset_bytes(), "\x1b[0m");
}

struct ChoiceCase {
    std::optional<std::string> term;
    std::optional<std::string> msyscon;
    int expected_colours;  // -1: no description at all
};

TEST(TerminfoTest, ChoosesTermThenTheMinttyFallback) {
    // The rows pair loadable, unknown and absent terminals with the fallback value. "mintty"
    // without ".exe" must not match, since the comparison is exact.
    const ChoiceCase cases[] = {
        {"xterm-256color", std::nullopt, 256},
        {"xterm-256color", "mintty.exe", 256},
        {"dumb", "mintty.exe", 0},  // a loadable description wins even without colours
        {"no-such-terminal-for-colour-tests", "mintty.exe", 8},
        {std::nullopt, "mintty.exe", 8},
        {"no-such-terminal-for-colour-tests", std::nullopt, -1},
        {"no-such-terminal-for-colour-tests", "mintty", -1},
        {std::nullopt, std::nullopt, -1},
    };
    for (const auto& c : cases) {
        auto terminal = Terminfo::for_terminal(c.term, c.msyscon);
        // Names the failing row in the messages, with "<unset>" for an absent variable.
        SCOPED_TRACE(c.term.value_or("<unset>") + " / " + c.msyscon.value_or("<unset>"));
        if (c.expected_colours < 0) {
            EXPECT_FALSE(terminal.has_value());
        } else {
            // A failed ASSERT leaves the whole test, so later rows are then not run; it guards the
            // dereference below.
            ASSERT_TRUE(terminal.has_value());
            EXPECT_EQ(terminal->colours(), c.expected_colours);
        }
    }
}

}  // namespace
}  // namespace harness::platform
