// A program with a hand-built test list, chosen by NAMES_CASE, whose names the harness must
// refuse at start (duplicate, not UTF-8) or keep as they are (odd, control characters).
#include <cstdlib>
#include <string_view>

#include <harness/harness.hpp>

namespace {

harness::TestResult passes() {
    return std::nullopt;
}

// Shared by all descriptors, so the lists differ only in their names, messages and ignore flags.
constexpr harness::TestFn kPasses = harness::TestFn::plain(&passes);

constexpr harness::TestDescriptor kAlpha{.name = "alpha", .test_fn = kPasses};
constexpr harness::TestDescriptor kTwice{.name = "twice", .test_fn = kPasses};
// The byte 0xFF occurs nowhere in valid UTF-8.
constexpr harness::TestDescriptor kBadName{.name = "bad\xFFname", .test_fn = kPasses};
// The name is valid and only the message is not: \xE2 opens a three-byte sequence, but the text
// ends after two bytes.
constexpr harness::TestDescriptor kBadMessage{
    .name = "why", .ignore = true, .ignore_message = "cut \xE2\x9C", .test_fn = kPasses};
constexpr harness::TestDescriptor kOdd{.name = "quote\" tab\t back\\slash", .test_fn = kPasses};
// The explicit length, 3 + 1 + 6 = 10, carries the name past the NUL; from the bare literal the
// view would end at "nul".
constexpr harness::TestDescriptor kNul{.name = std::string_view("nul\0inside", 10),
                                       .test_fn = kPasses};
// The literal is split after \x1b because a hex escape takes every hex digit that follows, and the
// "e" of "esc" is one.
constexpr harness::TestDescriptor kEscapes{.name =
                                               "q\"uote\\back\ttab\x1b"
                                               "esc",
                                           .test_fn = kPasses};
constexpr harness::TestDescriptor kBell{.name = "bell\a", .test_fn = kPasses};

// The repeated entries are not neighbours, so comparing adjacent names in list order would miss
// them.
constexpr const harness::TestDescriptor* kDuplicate[] = {&kTwice, &kAlpha, &kTwice};
constexpr const harness::TestDescriptor* kNotUtf8Name[] = {&kAlpha, &kBadName};
constexpr const harness::TestDescriptor* kNotUtf8Message[] = {&kAlpha, &kBadMessage};
constexpr const harness::TestDescriptor* kOddNames[] = {&kAlpha, &kOdd};
constexpr const harness::TestDescriptor* kControlNames[] = {&kAlpha, &kBell, &kNul, &kEscapes};

harness::TestList chosen_list() {
    const char* chosen = std::getenv("NAMES_CASE");
    // A string_view must not be built from a null pointer, so an unset variable becomes an empty
    // name.
    const std::string_view name = chosen ? chosen : "";
    if (name == "duplicate") return kDuplicate;
    if (name == "name_not_utf8") return kNotUtf8Name;
    if (name == "message_not_utf8") return kNotUtf8Message;
    if (name == "control_characters") return kControlNames;
    // An unset or unknown NAMES_CASE also ends here, so a misspelt case runs the odd names without
    // complaint.
    return kOddNames;
}

}  // namespace

int main() {
    harness::test_main_static(chosen_list());
    return 0;
}
