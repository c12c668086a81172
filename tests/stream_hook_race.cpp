// The stream_hook_race executable: one registered test, the exactly-once race check, handed to
// the harness, which reads the command line, runs and reports.

#include <optional>

#include "build_constants.hpp"
#include "harness/descriptor.hpp"
#include "harness/main.hpp"
#include "scenario.hpp"

namespace {

// Fails by panicking; returning means the check passed.
harness::TestResult stream_and_hook_check_deliver_exactly_once() {
    race_check::run_race_scenario(race_check::kToolPath, race_check::kToolBounds);
    return std::nullopt;
}

// The span that listings and reports give for the check is that of its name, 42 characters on
// line 117 from column 4: the place every report of the check has always named, which results
// recorded by CI tools refer to. It is fixed, not taken from where the descriptor stands here,
// so that editing this file moves no report.
constexpr harness::TestDescriptor kExactlyOnceTest{
    .name = "stream_and_hook_check_deliver_exactly_once",
    .ignore = false,
    .ignore_message = std::nullopt,
    .source_path = race_check::kSourcePath,
    .start_line = 117,
    .start_col = 4,
    .end_line = 117,
    .end_col = 46,
    .should_panic = {},
    .compile_fail = false,
    .compile_only = false,
    .test_kind = harness::TestKind::integration,
    .test_fn = harness::TestFn::plain(&stream_and_hook_check_deliver_exactly_once),
};

constexpr const harness::TestDescriptor* kTests[] = {&kExactlyOnceTest};

}  // namespace

int main(int argc, char** argv) {
    return harness::test_main(argc, argv, kTests);
}
