#pragma once
// Scenarios: tests and sections named as steps of behaviour.
//
//   HARNESS_SCENARIO("a cache evicts the oldest entry", .tags = "[cache]") {
//       HARNESS_GIVEN("a full cache") {
//           Cache cache(2);
//           HARNESS_WHEN("one more entry is put") {
//               cache.put(3);
//               HARNESS_THEN("the first is gone") { HARNESS_CHECK(!cache.has(1)); }
//               HARNESS_AND_THEN("the last is there") { HARNESS_CHECK(cache.has(3)); }
//           }
//       }
//   }
//
// A scenario is a test named "Scenario: {text}" (its text a string literal; test options may
// follow it); the steps are sections (harness/section.hpp) named "Given: {text}",
// "When: {text}", "Then: {text}", "And when: {text}" and "And: {text}".
//
// HARNESS_TEST_CASE("free text", .tags = "[fast]") is a test named by its text alone, as
// HARNESS_TEST with .name is, without an identifier to invent: a line of a suite in the section
// style ports to it by renaming.

#include "harness/registration.hpp"
#include "harness/section.hpp"
#include "harness/unique_identifier.hpp"

#define HARNESS_DETAIL_SCENARIO(identifier, ...) HARNESS_TEST(identifier, __VA_ARGS__)
#define HARNESS_TEST_CASE(text, ...)                                   \
    HARNESS_DETAIL_SCENARIO(HARNESS_DETAIL_UNIQUE(harness_test_case_), \
                            .name = text __VA_OPT__(, ) __VA_ARGS__)
#define HARNESS_SCENARIO(text, ...)                                   \
    HARNESS_DETAIL_SCENARIO(HARNESS_DETAIL_UNIQUE(harness_scenario_), \
                            .name = "Scenario: " text __VA_OPT__(, ) __VA_ARGS__)

#define HARNESS_GIVEN(text) HARNESS_SECTION("Given: " text)
#define HARNESS_WHEN(text) HARNESS_SECTION("When: " text)
#define HARNESS_THEN(text) HARNESS_SECTION("Then: " text)
#define HARNESS_AND_WHEN(text) HARNESS_SECTION("And when: " text)
#define HARNESS_AND_THEN(text) HARNESS_SECTION("And: " text)
