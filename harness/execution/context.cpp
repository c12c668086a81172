// The test's view of itself (harness/context.hpp): name, directory, skip and notes.

#include <vector>

#include "execution/notes.hpp"
#include "execution/skip_unwind.hpp"
#include "execution/test_context.hpp"
#include "harness/context.hpp"
#include "harness/panic.hpp"

namespace harness {
namespace {

thread_local const note* t_innermost_note = nullptr;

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

note::note(std::string text) : text_(std::move(text)), enclosing_(t_innermost_note) {
    t_innermost_note = this;
}

note::~note() {
    t_innermost_note = enclosing_;
}

std::string with_notes(std::string message) {
    std::vector<const note*> live;
    for (const note* n = t_innermost_note; n != nullptr; n = n->enclosing()) live.push_back(n);
    for (auto n = live.rbegin(); n != live.rend(); ++n) message += "\nnote: " + (*n)->text();
    return message;
}

}  // namespace harness
