// The test's view of itself (harness/context.hpp): its name, its directory and its skip.

#include "execution/skip_unwind.hpp"
#include "execution/test_context.hpp"
#include "harness/panic.hpp"
#include "harness/temp_dir.hpp"

namespace harness {
namespace {

TestContext& running_test(std::string_view caller) {
    SharedTestContext context = current_test_context();
    if (!context) panic(std::string(caller) + " was called on a thread that belongs to no test");
    // The test's thread and its spawned threads hold the context for as long as they run.
    return *context;
}

}  // namespace

std::string test_name() {
    return running_test("harness::test_name()").name();
}

std::filesystem::path test_temp_dir() {
    return running_test("harness::test_temp_dir()").temp_dir();
}

void skip(std::string_view reason) {
    if (!running_test("harness::skip()").on_own_thread())
        panic("harness::skip() was called on a thread other than the test's own");
    throw SkipUnwind(std::string(reason));
}

}  // namespace harness
