# Ports a test file written for Catch2 v3 to the harness, one line at a time:
#   sed -f catch2.sed old_tests.cpp > tests.cpp
s|#include <catch2/[^>]*>|#include <harness/harness.hpp>|
s/^using \(namespace \)\?Catch\>.*//
s/\(TEST_CASE\|SCENARIO\)(\(.*\), *"\([^"]*\)\[!mayfail\]\([^"]*\)")/\1(\2, "\3\4", .may_fail = true)/
s/\(TEST_CASE\|SCENARIO\)(\(.*\), *"\([^"]*\)\[!shouldfail\]\([^"]*\)"/\1(\2, "\3\4", .should_fail = true/
s/\<\(TEST_CASE\|SCENARIO\)(\("[^"]*"\), *\("[^"]*"\)/\1(\2, .tags = \3/
s/\<TEST_CASE(/HARNESS_TEST_CASE(/
s/\<\(SCENARIO\|GIVEN\|WHEN\|THEN\|AND_WHEN\|AND_THEN\|SECTION\|CAPTURE\)(/HARNESS_\1(/g
s/\<\(CHECK\|REQUIRE\)_FALSE(\(.*\));/\1(!(\2));/
s/\<\(CHECK\|REQUIRE\)_THAT(\(.*\), *\(Catch::Matchers::\)\?WithinAbs(\(.*\), *\(.*\)));/\1_NEAR(\2, \4, \5);/
s/\<\(CHECK\|REQUIRE\)_THAT(\(.*\), *\(Catch::Matchers::\)\?WithinRel(\(.*\), *\(.*\)));/\1_NEAR(\2, \4, harness::relative(\5));/
s/\<\(CHECK\|REQUIRE\)_THAT(\(.*\), *\(Catch::Matchers::\)\?WithinULP(\(.*\), *\(.*\)));/\1_NEAR(\2, \4, harness::ulps(\5));/
s/\<\(Catch::Matchers::\)\?StartsWith(/harness::starts_with(/g
s/\<\(Catch::Matchers::\)\?EndsWith(/harness::ends_with(/g
s/\<\(Catch::Matchers::\)\?ContainsSubstring(/harness::contains(/g
s/\<\(Catch::Matchers::\)\?Equals(/harness::exactly(/g
s/\<\(Catch::\)\?Approx(/harness::approx(/g
s/\<GENERATE(\(Catch::Generators::\)\?\(range\|from_range\)(/GENERATE(harness::\2(/g
s/\<GENERATE\(_COPY\|_REF\)\?(/HARNESS_GENERATE(/g
/\<INFO(/s/ << /, /g
s/\<\(INFO\|FAIL_CHECK\|FAIL\)(/HARNESS_\1(/g
s/\<STATIC_\(REQUIRE\|CHECK\)(/HARNESS_STATIC_CHECK(/g
s/\<SUCCEED([^;]*);//
s/\<REQUIRE\(_THROWS\|_THROWS_AS\|_THROWS_WITH\|_NOTHROW\|_THAT\|_NEAR\)\?(/HARNESS_ASSERT\1(/g
s/\<CHECK\(_THROWS\|_THROWS_AS\|_THROWS_WITH\|_NOTHROW\|_THAT\|_NEAR\)\?(/HARNESS_CHECK\1(/g
