// One of two files that each declare a test of the same name, which the program refuses.
#include <harness/harness.hpp>

HARNESS_TEST(declared_twice) {}
