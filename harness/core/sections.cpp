// Sections (harness/section.hpp): a tree of the sections met so far, each marked done once no
// run needs to enter it again, and the thread's current place in it.

#include "core/sections.hpp"

#include <algorithm>
#include <exception>

#include "harness/section.hpp"

namespace harness {
namespace {

thread_local SectionRuns* t_section_runs = nullptr;

}  // namespace

// Trackers on one thread form a stack: the constructor remembers the one in place and the
// destructor puts it back. Destroying them out of order would leave the thread pointing at a dead
// one.
SectionRuns::SectionRuns() : enclosing_(t_section_runs) {
    t_section_runs = this;
}

SectionRuns::~SectionRuns() {
    t_section_runs = enclosing_;
}

// Clears what belongs to a single run but keeps the done marks and the generator indexes, which
// carry progress from run to run. The new run number also makes the cursor of each node stale
// without a walk over the tree.
void SectionRuns::start_run() {
    ++run_;
    current_ = &root_;
    left_one_ = false;
    finished_one_ = false;
    unwound_path_.clear();
    for (Generator& generator : generators_) generator.shown.clear();
    met_.clear();
}

bool SectionRuns::another_run_wanted(bool returned) {
    const auto& top = root_.children;
    // Looking at the top level is enough, because leave() marks a parent done only when its known
    // children are.
    const bool unfinished =
        std::any_of(top.begin(), top.end(), [](const auto& node) { return !node->done; });
    if (finished_one_ && (unfinished || !returned)) return true;
    return next_generated_values();
}

// Works like an odometer. With two generators of 2 values the indexes go 0,0 then 0,1; then the
// second is dropped, the first moves to 1, and the second starts again at 0 when it is next met.
// Dropping the tree makes the sections run again for the new values.
bool SectionRuns::next_generated_values() {
    while (!generators_.empty()) {
        Generator& last = generators_.back();
        if (++last.index < last.count) {
            root_.children.clear();
            return true;
        }
        generators_.pop_back();
    }
    return false;
}

std::size_t SectionRuns::generator_index(std::size_t line, std::size_t column, std::size_t count) {
    auto found = std::find_if(generators_.begin(), generators_.end(), [&](const Generator& g) {
        return g.line == line && g.column == column;
    });
    if (found == generators_.end()) {
        generators_.push_back({.line = line, .column = column});
        found = generators_.end() - 1;
    }
    found->count = count;
    met_.push_back(static_cast<std::size_t>(found - generators_.begin()));
    // A count smaller than in an earlier run can leave the index past the end, so the last value
    // is given instead. This needs a count of at least 1.
    return found->index < count ? found->index : count - 1;
}

void SectionRuns::show_generated(std::string shown) {
    if (!met_.empty()) generators_[met_.back()].shown = std::move(shown);
}

std::string SectionRuns::generated_lines() const {
    std::string lines;
    for (const std::size_t met : met_)
        if (!generators_[met].shown.empty()) lines += "\ngenerated: " + generators_[met].shown;
    return lines;
}

SectionRuns::Node* SectionRuns::child_met(std::string_view name, std::size_t line) {
    Node& parent = *current_;
    if (parent.cursor_run != run_) {
        parent.cursor_run = run_;
        parent.cursor = 0;
    }
    auto& children = parent.children;
    const auto is_it = [&](const auto& node) { return node->line == line && node->name == name; };
    auto found = children.begin() + static_cast<std::ptrdiff_t>(parent.cursor);
    // The cursor is a guess; a section met again in a loop or in another order is found by the
    // full search.
    if (found == children.end() || !is_it(*found))
        found = std::find_if(children.begin(), children.end(), is_it);
    if (found == children.end()) {
        // Nodes are held by pointer, so current_ and the parent links stay valid when this vector
        // grows.
        children.push_back(std::make_unique<Node>());
        found = children.end() - 1;
        (*found)->name = std::string(name);
        (*found)->line = line;
        (*found)->parent = &parent;
    }
    parent.cursor = static_cast<std::size_t>(found - children.begin()) + 1;
    return found->get();
}

bool SectionRuns::enter(std::string_view name, std::size_t line) {
    // The lookup comes before the test of left_one_ so that a section passed over is still
    // recorded as unfinished.
    Node* node = child_met(name, line);
    // Met but not entered, an unfinished section keeps its parent unfinished.
    if (left_one_ || node->done) return false;
    current_ = node;
    unwound_path_.clear();
    return true;
}

void SectionRuns::leave(bool unwinding) {
    Node* node = current_;
    // A section that an unwind from inside one of its children leaves may hold sections that
    // this run never met: a later run enters it again to find them.
    const bool child_unwound = unwinding && !unwound_path_.empty();
    // Guards unwind from the inside out, so the first one to leave has the deepest path, and the
    // outer ones must not overwrite it.
    if (unwinding && unwound_path_.empty()) unwound_path_ = path_of(node);
    if (!unwinding) unwound_path_.clear();
    const auto& children = node->children;
    // A leaf has no children, so it is done after one visit even when it threw.
    node->done = !child_unwound && std::all_of(children.begin(), children.end(),
                                               [](const auto& child) { return child->done; });
    finished_one_ = finished_one_ || node->done;
    left_one_ = true;
    current_ = node->parent;
}

std::string SectionRuns::path() const {
    return current_ != &root_ ? path_of(current_) : unwound_path_;
}

std::string SectionRuns::path_of(const Node* node) {
    std::vector<const Node*> chain;
    // The root has no parent, which ends the walk and keeps its empty name out of the path.
    for (; node != nullptr && node->parent != nullptr; node = node->parent) chain.push_back(node);
    std::string path;
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        if (!path.empty()) path += " / ";
        path += (*at)->name;
    }
    return path;
}

SectionRuns* current_section_runs() {
    return t_section_runs;
}

std::string with_section(std::string message) {
    if (t_section_runs == nullptr) return message;
    const std::string path = t_section_runs->path();
    if (!path.empty()) message += "\nsection: " + path;
    return message + t_section_runs->generated_lines();
}

namespace detail {

SectionGuard::SectionGuard(std::string_view name, SourceLocation location)
    : entered_(true), tracked_(t_section_runs != nullptr), uncaught_at_entry_(0) {
    if (!tracked_) return;
    entered_ = t_section_runs->enter(name, location.line());
    // Comparing counts, not just testing for an exception in flight, lets a section that runs
    // inside a destructor during an unwind still end normally.
    uncaught_at_entry_ = std::uncaught_exceptions();
}

SectionGuard::~SectionGuard() {
    // A section that was not entered must not call leave(), which would close its parent instead.
    if (tracked_ && entered_)
        t_section_runs->leave(std::uncaught_exceptions() > uncaught_at_entry_);
}

}  // namespace detail
}  // namespace harness
