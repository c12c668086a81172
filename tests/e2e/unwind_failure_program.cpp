// A test whose panic cannot unwind, for the end-to-end test of what the process leaves on its
// way out: it prints a line, then panics inside a function that may not throw.
#include <harness/harness.hpp>

#include <iostream>

namespace {

void panics_where_it_cannot_unwind() noexcept {
    harness::panic("no way out");
}

}  // namespace

HARNESS_TEST(panics_in_a_noexcept_function) {
    std::cout << "printed before the panic\n";
    panics_where_it_cannot_unwind();
}

HARNESS_MAIN()
