/*
 * Drives small test bodies through the run loop of SectionRuns and compares what they recorded
 * with the expected sequence of runs. Each body appends marks to a string, and runs_of joins the
 * runs with bars, so one literal shows which sections ran, in which order and where a run threw.
 * The later tests check the section path and the generated values that with_section adds to a
 * message. Bodies keep no state between runs except through the tracker, the run number they are
 * given and the shared string.
 */
#include "core/sections.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "harness/generate.hpp"
#include "harness/panic.hpp"
#include "harness/section.hpp"

namespace harness {
namespace {

// A test body: it appends what it runs to `seen`; `run` counts its runs from 1.
using Body = void (*)(std::string& seen, int run);

// Runs `body` as the runner does, once per leaf, and gives what each run recorded, the runs
// joined by "|", a run that threw marked "!".
std::string runs_of(Body body) {
    SectionRuns sections;
    std::string seen;
    int runs = 0;
    bool returned = true;
    do {
        sections.start_run();
        // The bar goes in before the body runs, so a later run that records nothing still shows:
        // "1|" is two runs, the second one silent.
        if (!seen.empty()) seen += "|";
        returned = true;
        try {
            body(seen, ++runs);
        } catch (const std::runtime_error&) {
            seen += "!";
            returned = false;
        }
        // A tracker that never stops asking for runs would hang the test; the 51st run ends the
        // loop and makes the comparison fail with readable text.
        if (runs > 50) return seen + " ran forever";
    } while (sections.another_run_wanted(returned));
    return seen;
}

void without_sections(std::string& seen, int) {
    seen += "body";
}

// The first run enters a and a1, and merely meets a2 and b. Code outside the leaves repeats on
// each pass, so s and e appear in all four runs, and A in the three that go through a.
void nested(std::string& seen, int) {
    seen += "s";
    HARNESS_SECTION("a") {
        seen += "a";
        HARNESS_SECTION("a1") {
            seen += "1";
        }
        HARNESS_SECTION("a2") {
            seen += "2";
            HARNESS_SECTION("x") {
                seen += "x";
            }
            HARNESS_SECTION("y") {
                seen += "y";
            }
        }
        seen += "A";
    }
    HARNESS_SECTION("b") {
        seen += "b";
    }
    seen += "e";
}

// The throw in b1 ends b before b2 was ever met. Since b is left by an unwind from its child, it
// stays unfinished, and the third run enters it again and finds b2.
void failing_leaves(std::string& seen, int) {
    HARNESS_SECTION("a") {
        seen += "a";
        throw std::runtime_error("boom");
    }
    HARNESS_SECTION("b") {
        HARNESS_SECTION("b1") {
            seen += "1";
            throw std::runtime_error("boom");
        }
        HARNESS_SECTION("b2") {
            seen += "2";
        }
    }
    HARNESS_SECTION("c") {
        seen += "c";
    }
}

// After the first run the tree holds just a, which is done, so nothing looks unfinished. The run
// did finish a section without returning, though, and that earns another run; there a is skipped,
// changed stays false and b is reached.
void failing_between_sections(std::string& seen, int) {
    bool changed = false;
    HARNESS_SECTION("a") {
        changed = true;
    }
    if (changed) throw std::runtime_error("a changed it");
    HARNESS_SECTION("b") {
        seen += "b";
    }
}

// The second and third passes find the same node, as name and line are equal, and a section has
// already ended in that run. The next run skips the finished node three times and enters "after".
void section_in_a_loop(std::string& seen, int) {
    for (int i = 0; i < 3; ++i) {
        HARNESS_SECTION("loop") {
            seen += "l";
        }
    }
    HARNESS_SECTION("after") {
        seen += "f";
    }
}

void one_name_twice(std::string& seen, int) {
    HARNESS_SECTION("same") {
        seen += "1";
    }
    HARNESS_SECTION("same") {
        seen += "2";
    }
}

// The first run leaves the second section recorded as unfinished. The second run returns early and
// finishes nothing, which stops the loop although that section never ran.
void sections_out_of_reach(std::string& seen, int run) {
    if (run > 1) return;
    HARNESS_SECTION("first") {
        seen += "1";
    }
    HARNESS_SECTION("never again") {
        seen += "2";
    }
}

// One line gives three sections here because the name is part of what identifies a node.
void named_at_run_time(std::string& seen, int) {
    for (int i = 0; i < 3; ++i) {
        HARNESS_SECTION(std::to_string(i)) {
            seen += std::to_string(i);
        }
    }
}

// Met in reverse order on even runs: a section is found wherever it stands.
void order_changes_between_runs(std::string& seen, int run) {
    const char* const names[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        // Run 1 meets x, y, z and enters x; run 2 meets z, y, x and enters z; run 3 is back in the
        // first order and has only y left. The expected text is therefore "x|z|y".
        const char* name = names[run % 2 == 0 ? 2 - i : i];
        HARNESS_SECTION(name) {
            seen += name;
        }
    }
}

struct RunsCase {
    const char* what;
    Body body;
    const char* runs;
};

TEST(SectionRuns, EachLeafRunsOnceInOrderWithTheCodeOnItsPath) {
    const RunsCase cases[] = {
        {"a body without sections runs once", without_sections, "body"},
        {"nested sections", nested, "sa1Ae|sa2xAe|sa2yAe|sbe"},
        {"a failure ends its run only: the leaves after it still run", failing_leaves, "a!|1!|2|c"},
        {"a failure between sections lets the next one run", failing_between_sections, "!|b"},
        {"a section met again in one run is entered once", section_in_a_loop, "l|f"},
        {"two sections of one name on two lines are two", one_name_twice, "1|2"},
        {"sections no longer reached end the runs", sections_out_of_reach, "1|"},
        {"sections named at run time", named_at_run_time, "0|1|2"},
        {"sections met in another order", order_changes_between_runs, "x|z|y"},
    };
    for (const RunsCase& c : cases) EXPECT_EQ(runs_of(c.body), c.runs) << c.what;
}

TEST(SectionRuns, ThePathIsTheSectionsEnteredAndOutlivesAnUnwind) {
    SectionRuns sections;
    sections.start_run();
    std::string inside;
    try {
        HARNESS_SECTION("access") {
            HARNESS_SECTION("const") {
                HARNESS_SECTION("binary_t") {
                    inside = with_section("failed");
                    throw std::runtime_error("boom");
                }
            }
        }
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(inside, "failed\nsection: access / const / binary_t");
    EXPECT_EQ(sections.path(), "access / const / binary_t");
    // The guards are gone by now, so the path comes from the one saved when the innermost section
    // unwound, which lets a handler outside the sections still name the place.
    EXPECT_EQ(with_section("escaped"), "escaped\nsection: access / const / binary_t");
    sections.start_run();
    // A new run forgets the saved path, so the message comes back unchanged.
    EXPECT_EQ(with_section("outside"), "outside");
}

TEST(SectionRuns, ANormalEndAfterACaughtUnwindForgetsItsPath) {
    SectionRuns sections;
    sections.start_run();
    // The inner section saves its path as it unwinds, but the exception is caught within the outer
    // one, whose normal end clears it. A later failure is then not blamed on the inner section.
    HARNESS_SECTION("outer") {
        try {
            HARNESS_SECTION("inner") {
                throw std::runtime_error("caught inside the test");
            }
        } catch (const std::runtime_error&) {
        }
    }
    EXPECT_EQ(sections.path(), "");
}

TEST(SectionGuard, OnAThreadWithoutRunsEverySectionIsEntered) {
    SectionRuns sections;
    sections.start_run();
    std::string seen;
    // The tracker belongs to the thread that made it, so this thread has none and both sections
    // run in a single pass. The join below comes before the string is read.
    std::thread other([&] {
        HARNESS_SECTION("a") {
            seen += "a";
        }
        HARNESS_SECTION("b") {
            seen += "b";
        }
        seen += with_section("|");
    });
    other.join();
    EXPECT_EQ(seen, "ab|");
}

void one_generator(std::string& seen, int) {
    seen += std::to_string(HARNESS_GENERATE(1, 2, 3));
}

// The upper bound of the range is left out, so ones takes 0 and 1. It is met last and moves first:
// 10, 11, 20, 21.
void two_generators(std::string& seen, int) {
    const int tens = HARNESS_GENERATE(1, 2);
    const int ones = HARNESS_GENERATE(range(0, 2));
    seen += std::to_string(tens) + std::to_string(ones);
}

void generator_and_sections(std::string& seen, int) {
    seen += std::to_string(HARNESS_GENERATE(1, 2));
    HARNESS_SECTION("a") {
        seen += "a";
    }
    HARNESS_SECTION("b") {
        seen += "b";
    }
}

// The second run enters b and never meets the generator, whose index is kept all the same. When
// both sections are done it moves to 2 and the sections start over, which is why b runs twice.
void generator_in_a_section(std::string& seen, int) {
    HARNESS_SECTION("a") {
        seen += "a" + std::to_string(HARNESS_GENERATE(1, 2));
    }
    HARNESS_SECTION("b") {
        seen += "b";
    }
}

// No section finishes here, so the throw alone does not ask for another run; the next value does.
void failing_value(std::string& seen, int) {
    const int value = HARNESS_GENERATE(1, 2, 3);
    seen += std::to_string(value);
    if (value == 2) throw std::runtime_error("two");
}

void from_a_container(std::string& seen, int) {
    const std::vector<std::string> names{"p", "q"};
    seen += HARNESS_GENERATE(from_range(names));
}

// Going down from 10 by 4 gives 10, 6 and 2, stopping before 0. Each is paired with four quarters,
// shown as 0 to 3, for twelve runs.
void stepped_ranges(std::string& seen, int) {
    const int down = HARNESS_GENERATE(range(10, 0, -4));
    const double quarter = HARNESS_GENERATE(range(0.0, 1.0, 0.25));
    seen += std::to_string(down) + ":" + std::to_string(static_cast<int>(quarter * 4));
}

TEST(Generators, RunTheBodyOncePerValueWithEverySection) {
    const RunsCase cases[] = {
        {"one generator", one_generator, "1|2|3"},
        {"the last generator met varies fastest", two_generators, "10|11|20|21"},
        {"every section with every value", generator_and_sections, "1a|1b|2a|2b"},
        {"a generator inside a section", generator_in_a_section, "a1|b|a2|b"},
        {"a failing value lets the next run", failing_value, "1|2!|3"},
        {"the elements of a container", from_a_container, "p|q"},
        {"steps down and in fractions", stepped_ranges,
         "10:0|10:1|10:2|10:3|6:0|6:1|6:2|6:3|2:0|2:1|2:2|2:3"},
    };
    for (const RunsCase& c : cases) EXPECT_EQ(runs_of(c.body), c.runs) << c.what;
}

TEST(Generators, FailuresShowTheValuesAfterTheSection) {
    SectionRuns sections;
    std::vector<std::string> messages;
    do {
        sections.start_run();
        const std::string name = HARNESS_GENERATE(from_range(std::vector<std::string>{"x"}));
        HARNESS_SECTION("a") {
            // This generator is met second, so its line comes second in the message. The first has
            // a single value and stays at "x" in both runs.
            const int value = HARNESS_GENERATE(1, 2);
            messages.push_back(with_section("boom " + name + std::to_string(value)));
        }
    } while (sections.another_run_wanted(true));
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "boom x1\nsection: a\ngenerated: from_range(std::vector<std::string>"
                            "{\"x\"}) = \"x\"\ngenerated: (1, 2) = 1",
                            "boom x2\nsection: a\ngenerated: from_range(std::vector<std::string>"
                            "{\"x\"}) = \"x\"\ngenerated: (1, 2) = 2"}));
}

TEST(Generators, AGeneratorWithoutValuesPanics) {
    SectionRuns sections;
    sections.start_run();
    const std::vector<int> none;
    try {
        static_cast<void>(HARNESS_GENERATE(from_range(none)));
        ADD_FAILURE() << "no panic";
    } catch (const PanicUnwind& unwind) {
        EXPECT_EQ(unwind.message(), "the generator from_range(none) gives no value");
    }
    // Ranges that cannot advance towards their end are empty: equal bounds, a step of zero, or a
    // step of the wrong sign.
    EXPECT_EQ(range(5, 5).size(), 0u);
    EXPECT_EQ(range(0, 10, 0).size(), 0u);
    EXPECT_EQ(range(0, 10, -1).size(), 0u);
}

}  // namespace
}  // namespace harness
