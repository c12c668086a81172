// A test whose tags are not words in brackets: the program refuses to start.
#include <harness/harness.hpp>

HARNESS_TEST(tagged_badly, .tags = "[fast] [db]") {}

HARNESS_MAIN()
