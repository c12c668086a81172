#include "reports/junit_ci_parts.hpp"

#include <gtest/gtest.h>

#include <string>

namespace harness {
namespace {

TEST(JunitCiParts, TheModuleIsTheSourcePathWithoutItsExtension) {
    struct Case {
        std::string_view path;
        std::string module;
    };
    const Case cases[] = {
        {"tests/e2e/store_tests.cpp", "tests.e2e.store_tests"},
        {"tests\\e2e\\store_tests.cpp", "tests.e2e.store_tests"},
        {"store.test.cc", "store.test"},
        {"src.v2/store", "src.v2.store"},
        {"/home/me/proj/tests/late.cpp", "home.me.proj.tests.late"},
        {"C:\\proj\\tests\\late.cpp", "proj.tests.late"},
        {"\\\\server\\share\\late.cpp", "server.share.late"},
        {"../tests/./late.cpp", "tests.late"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(module_of(c.path), c.module) << c.path;
}

TEST(JunitCiParts, ClassNamesComeFromTheModuleAndTheNamesScopes) {
    struct Case {
        TestKind kind;
        std::string_view source_path;
        std::string_view name;
        std::string class_name;
        std::string case_name;
    };
    const Case cases[] = {
        {TestKind::unit, "tests/store.cpp", "keeps", "tests.store", "keeps"},
        {TestKind::unit, "tests/store.cpp", "Store::keeps", "tests.store.Store", "keeps"},
        {TestKind::unit, "tests/store.cpp", "db::Store::keeps", "tests.store.db.Store", "keeps"},
        {TestKind::unit, "t.cpp", "is_zero<std::string>", "t", "is_zero<std::string>"},
        {TestKind::unit, "t.cpp", "F<a::b<c::d>>::g<e::f>", "t.F<a::b<c::d>>", "g<e::f>"},
        {TestKind::unit, "t.cpp", "Table::row(a::b)", "t.Table", "row(a::b)"},
        {TestKind::unit, "t.cpp", "Cmp::less<(a>b)::c>", "t.Cmp", "less<(a>b)::c>"},
        {TestKind::doctest, "src/lib.cpp", "src/lib.cpp - parse", "src.lib", "parse"},
        {TestKind::integration, "tests/race.cpp", "a::b", "tests.race", "a::b"},
        {TestKind::unknown, "tests/race.cpp", "a::b", "tests.race", "a::b"},
        // Without a source path, the class name of the document on standard output.
        {TestKind::unit, "", "Store::keeps", "Store", "keeps"},
        {TestKind::integration, "", "whole", "integration", "whole"},
    };
    for (const Case& c : cases) {
        TestDescriptor desc;
        desc.test_kind = c.kind;
        desc.source_path = c.source_path;
        desc.name = c.name;
        const JunitCaseName split = ci_case_name(desc);
        EXPECT_EQ(split.class_name, c.class_name) << c.name;
        EXPECT_EQ(split.name, c.case_name) << c.name;
    }
}

TEST(JunitCiParts, TheFirstLineEndsAtTheFirstLineFeed) {
    EXPECT_EQ(first_line("two and two\n  left: 4"), "two and two");
    EXPECT_EQ(first_line("crlf\r\nnext"), "crlf");
    EXPECT_EQ(first_line("alone"), "alone");
    // A text that begins with a line feed has an empty first line; the search does not move on to
    // the next one.
    EXPECT_EQ(first_line("\nafter"), "");
}

TEST(JunitCiParts, TimestampsAreUtcToTheSecond) {
    EXPECT_EQ(iso_timestamp(0), "1970-01-01T00:00:00");
    // The last nanosecond of a leap day: rounding up instead of cutting off would give
    // 2024-03-01T00:00:00.
    EXPECT_EQ(iso_timestamp(1709251199ull * 1000000000ull + 999999999ull), "2024-02-29T23:59:59");
}

}  // namespace
}  // namespace harness
