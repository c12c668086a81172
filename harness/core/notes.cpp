// The failure context of harness/context.hpp and harness/failure_context.hpp: a stack per
// thread, linked through the frames themselves.

#include "core/notes.hpp"

#include <vector>

#include "core/sections.hpp"
#include "harness/context.hpp"

namespace harness {
namespace {

thread_local const detail::ContextFrame* t_innermost_frame = nullptr;

}  // namespace

namespace detail {

ContextFrame::ContextFrame() : enclosing_(t_innermost_frame) {
    t_innermost_frame = this;
}

ContextFrame::~ContextFrame() {
    t_innermost_frame = enclosing_;
}

}  // namespace detail

void note::append_to(std::string& message) const {
    message += "\nnote: ";
    message += text_;
}

std::string with_notes(std::string message) {
    message = with_section(std::move(message));
    std::vector<const detail::ContextFrame*> live;
    for (const detail::ContextFrame* frame = t_innermost_frame; frame != nullptr;
         frame = frame->enclosing())
        live.push_back(frame);
    for (auto frame = live.rbegin(); frame != live.rend(); ++frame) (*frame)->append_to(message);
    return message;
}

}  // namespace harness
