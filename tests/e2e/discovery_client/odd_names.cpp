// A program whose test names hold what CMake and CTest treat specially, for the test of
// harness_discover_tests: ";" "[" "]" quotes, a tab, and a line end and a NUL that CTest cannot
// hold.
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <harness/harness.hpp>

namespace {

harness::TestResult passes() {
    return std::nullopt;
}

// Run where WORKING_DIRECTORY says, with the environment PROPERTIES gives; its output shows
// only when EXTRA_ARGS asked for --show-output.
harness::TestResult where() {
    if (!std::filesystem::exists("discovery_marker"))
        harness::panic("not run in the working directory");
    const char* property = std::getenv("ODD_PROPERTY");
    if (property == nullptr || std::string_view(property) != "yes")
        harness::panic("the property's environment is missing");
    std::cout << "printed by where\n";
    return std::nullopt;
}

constexpr harness::TestFn kPasses = harness::TestFn::plain(&passes);

constexpr harness::TestDescriptor kOpen{.name = "[open", .test_fn = kPasses};
constexpr harness::TestDescriptor kClose{.name = "close]", .test_fn = kPasses};
constexpr harness::TestDescriptor kLineEnd{.name = "line\nend", .test_fn = kPasses};
constexpr harness::TestDescriptor kNul{.name = std::string_view("nul\0inside", 10),
                                       .test_fn = kPasses};
constexpr harness::TestDescriptor kPlain{.name = "plain", .test_fn = kPasses, .tags = "[fast][db]"};
constexpr harness::TestDescriptor kQuote{.name = "quote\"d", .test_fn = kPasses};
constexpr harness::TestDescriptor kSemicolon{.name = "semi;colon", .test_fn = kPasses};
constexpr harness::TestDescriptor kTab{.name = "tab\there", .test_fn = kPasses};
constexpr harness::TestDescriptor kWhere{.name = "where",
                                         .test_fn = harness::TestFn::plain(&where)};

constexpr const harness::TestDescriptor* kTests[] = {
    &kOpen, &kClose, &kLineEnd, &kNul, &kPlain, &kQuote, &kSemicolon, &kTab, &kWhere};

}  // namespace

int main() {
    harness::test_main_static(kTests);
    return 0;
}
