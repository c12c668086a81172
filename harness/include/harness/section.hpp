#pragma once
// Sections: parts of a test body that share the code around them, each run on its own.
//
//   HARNESS_TEST(a_list) {
//       std::vector<int> list{1, 2};               // runs before every section
//       HARNESS_SECTION("grows") {
//           list.push_back(3);
//           HARNESS_SECTION("at the end") { harness::check_eq(list.back(), 3); }
//           HARNESS_SECTION("keeps the front") { harness::check_eq(list.front(), 1); }
//       }
//       HARNESS_SECTION("shrinks") { list.pop_back(); harness::check_eq(list.size(), 1u); }
//   }
//
// The body runs once for every leaf section (one that holds no other), in declaration order:
// each run enters exactly one leaf and the sections on the way to it, and skips every other
// section. Here it runs three times: grows / at the end, grows / keeps the front, and shrinks.
// A fixture of HARNESS_TEST_F is made afresh for each run. A failure in one run does not stop
// the others; the test is one test in every report, and fails when any run failed. Every failure
// message raised inside a section, and the report of an exception that escapes one, ends with
// the line "section: grows / at the end". A section is known by its name and its line.
//
// Sections work on the test's own thread; on any other thread every section is entered.

#include <string_view>
#include "harness/source_location.hpp"

#include "harness/unique_identifier.hpp"

namespace harness::detail {

// Decides, on construction, whether this run enters the section, and marks its end.
class SectionGuard {
  public:
    explicit SectionGuard(std::string_view name,
                          SourceLocation location = SourceLocation::current());
    ~SectionGuard();
    SectionGuard(const SectionGuard&) = delete;
    SectionGuard& operator=(const SectionGuard&) = delete;

    explicit operator bool() const { return entered_; }

  private:
    bool entered_;
    bool tracked_;           // false on a thread that runs no sectioned body
    int uncaught_at_entry_;  // to tell an end by unwinding from a normal one
};

}  // namespace harness::detail

#define HARNESS_DETAIL_SECTION(name, guard) \
    if (const ::harness::detail::SectionGuard guard{name}; guard)

#define HARNESS_SECTION(name) HARNESS_DETAIL_SECTION(name, HARNESS_DETAIL_UNIQUE(harness_section_))
