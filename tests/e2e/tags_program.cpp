// Tests with tags, and one without, for selection by a tag expression.
#include <harness/harness.hpp>

HARNESS_TEST(reads_the_cache, .tags = "[fast][db]") {}
HARNESS_TEST(writes_the_disk, .tags = "[slow][db]") {}
HARNESS_TEST(parses, .tags = "[fast]") {}
HARNESS_TEST(untagged) {}

HARNESS_MAIN()
