// The generators of harness/generate.hpp, tracked by the sections of the calling thread's test.

#include <string>
#include <string_view>

#include "core/sections.hpp"
#include "harness/generate.hpp"
#include "harness/panic.hpp"

namespace harness::detail {

std::size_t generated_index(SourceLocation location, std::size_t count) {
    SectionRuns* runs = current_section_runs();
    // A thread without section runs gets index 0 whatever `count` is, even when `count` is 0.
    if (runs == nullptr) return 0;
    return runs->generator_index(location.line(), location.column(), count);
}

void show_generated(std::string_view spelled, bool listed, const std::string& value) {
    SectionRuns* runs = current_section_runs();
    if (runs == nullptr) return;
    // A listed spelling gets parentheses: `1, 2` with the value 2 shows as `(1, 2) = 2`, an
    // unlisted one as `spelled = 2`.
    const std::string generator = listed ? "(" + std::string(spelled) + ")" : std::string(spelled);
    runs->show_generated(generator + " = " + value);
}

// Never returns normally: panic writes its report, then throws PanicUnwind.
void no_value_generated(std::string_view spelled, SourceLocation location) {
    panic("the generator " + std::string(spelled) + " gives no value", location);
}

}  // namespace harness::detail
