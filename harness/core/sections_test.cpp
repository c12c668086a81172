#include "core/sections.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "harness/section.hpp"

namespace harness {
namespace {

// Runs `body` as the runner does, once per leaf, and gives what each run recorded, the runs
// joined by "|".
std::string runs_of(const std::function<void(std::string&)>& body) {
    SectionRuns sections;
    std::string seen;
    int runs = 0;
    bool returned = true;
    do {
        sections.start_run();
        if (!seen.empty()) seen += "|";
        returned = true;
        try {
            body(seen);
        } catch (const std::runtime_error&) {
            seen += "!";
            returned = false;
        }
        if (++runs > 50) return seen + " ran forever";
    } while (sections.another_run_wanted(returned));
    return seen;
}

TEST(SectionRuns, ABodyWithoutSectionsRunsOnce) {
    EXPECT_EQ(runs_of([](std::string& seen) { seen += "body"; }), "body");
}

TEST(SectionRuns, EachLeafRunsOnceInOrderWithTheCodeOnItsPath) {
    EXPECT_EQ(runs_of([](std::string& seen) {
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
              }),
              "sa1Ae|sa2xAe|sa2yAe|sbe");
}

TEST(SectionRuns, AFailureEndsItsRunOnlyAndTheLeavesAfterItRunStill) {
    EXPECT_EQ(runs_of([](std::string& seen) {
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
              }),
              "a!|1!|2|c");
}

TEST(SectionRuns, AFailureOutsideEverySectionStillLetsTheNextOneRun) {
    bool changed = false;
    EXPECT_EQ(runs_of([&](std::string& seen) {
                  changed = false;
                  HARNESS_SECTION("a") {
                      changed = true;
                  }
                  if (changed) throw std::runtime_error("a changed it");
                  HARNESS_SECTION("b") {
                      seen += "b";
                  }
              }),
              "!|b");
}

TEST(SectionRuns, ASectionMetAgainInOneRunIsEnteredOnce) {
    EXPECT_EQ(runs_of([](std::string& seen) {
                  for (int i = 0; i < 3; ++i) {
                      HARNESS_SECTION("loop") {
                          seen += "l";
                      }
                  }
                  HARNESS_SECTION("after") {
                      seen += "f";
                  }
              }),
              "l|f");
}

TEST(SectionRuns, TwoSectionsOfOneNameOnDifferentLinesAreTwo) {
    // Outside the argument of a macro, whose tokens may all share its line.
    const std::string seen = runs_of([](std::string& seen) {
        HARNESS_SECTION("same") {
            seen += "1";
        }
        HARNESS_SECTION("same") {
            seen += "2";
        }
    });
    EXPECT_EQ(seen, "1|2");
}

TEST(SectionRuns, ASectionThatIsNoLongerReachedEndsTheRuns) {
    int run = 0;
    EXPECT_EQ(runs_of([&](std::string& seen) {
                  if (++run > 1) return;
                  HARNESS_SECTION("first") {
                      seen += "1";
                  }
                  HARNESS_SECTION("never again") {
                      seen += "2";
                  }
              }),
              "1|");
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
    EXPECT_EQ(with_section("escaped"), "escaped\nsection: access / const / binary_t");
    sections.start_run();
    EXPECT_EQ(with_section("outside"), "outside");
}

TEST(SectionRuns, ANormalEndAfterACaughtUnwindForgetsItsPath) {
    SectionRuns sections;
    sections.start_run();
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

}  // namespace
}  // namespace harness
