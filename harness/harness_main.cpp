// The main of the harness::main library (pkg-config harness_main), for suites that have no
// file of their own for it: it runs every registered test.

#include "harness/registration.hpp"

HARNESS_MAIN()
