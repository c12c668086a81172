// The notes of harness/context.hpp: a stack per thread, linked through the notes themselves.

#include "core/notes.hpp"

#include <vector>

#include "harness/context.hpp"

namespace harness {
namespace {

thread_local const note* t_innermost_note = nullptr;

}  // namespace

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
