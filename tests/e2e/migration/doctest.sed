# Ports a test file written for doctest to the harness, one line at a time:
#   sed -f doctest.sed old_tests.cpp > tests.cpp
s/^#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN.*//
s|#include [<"]\(doctest/\)\?doctest.h[>"]|#include <harness/harness.hpp>|
s/\<TEST_CASE(\("[^"]*"\) *\* *doctest::may_fail())/TEST_CASE(\1, .may_fail = true)/
s/\<TEST_CASE(\("[^"]*"\) *\* *doctest::should_fail())/TEST_CASE(\1, .should_fail = true)/
s/\<TEST_CASE(/HARNESS_TEST_CASE(/
s/\<SUBCASE(/HARNESS_SECTION(/g
s/\<\(SCENARIO\|GIVEN\|WHEN\|THEN\|AND_WHEN\|AND_THEN\|CAPTURE\|WARN\)(/HARNESS_\1(/g
s/\<\(CHECK\|REQUIRE\)_FALSE(\(.*\));/\1(!(\2));/
s/\<\(CHECK\|REQUIRE\)_UNARY(/\1(/g
s/\<\(doctest::\)\?Approx(/harness::approx(/g
s/\<doctest::String(/std::string(/g
/\<INFO(/s/ << /, /g
s/\<\(INFO\|FAIL_CHECK\|FAIL\)(/HARNESS_\1(/g
s/\<REQUIRE\(_EQ\|_NE\|_LT\|_LE\|_GT\|_GE\|_MESSAGE\|_THROWS\|_THROWS_AS\|_THROWS_WITH\|_THROWS_WITH_AS\|_NOTHROW\)\?(/HARNESS_ASSERT\1(/g
s/\<CHECK\(_EQ\|_NE\|_LT\|_LE\|_GT\|_GE\|_MESSAGE\|_THROWS\|_THROWS_AS\|_THROWS_WITH\|_THROWS_WITH_AS\|_NOTHROW\)\?(/HARNESS_CHECK\1(/g
