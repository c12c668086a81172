// A display name that another test has as its own name: the program refuses to start.
#include <harness/harness.hpp>

HARNESS_TEST(three_way) {}

HARNESS_TEST(spaceship, .name = "three_way") {}

HARNESS_MAIN()
