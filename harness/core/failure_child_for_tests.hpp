#pragma once
// For tests that need a fresh process: the first-panic flag, the backtrace variable (read once
// per process) and handlers that end the process. The test binary starts itself with one
// scenario selected by an environment variable and collects what the child wrote.
//
//   TEST(FailureChild, Runs) { run_selected_failure_scenario(kScenarios); }  // the child's side
//   ChildRun run = run_failure_scenario("two_panics", {{"HARNESS_BACKTRACE", "0"}});
//
// Only tests include this header.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/environment.hpp"
#include "platform/process.hpp"

namespace harness::test_support {

inline constexpr const char* kFailureScenarioVariable = "HARNESS_FAILURE_SCENARIO";

using FailureScenarios = std::map<std::string, std::function<void()>>;

struct ChildRun {
    std::int32_t exit_code = 0;  // -1 when the child ended by a signal
    std::string out;
    std::string err;
};

// The child's side, the body of the one test that the parent selects by its gtest filter:
// runs the scenario named by the variable and ends the process with 0; skipped when unset.
inline void run_selected_failure_scenario(const FailureScenarios& scenarios) {
    const std::optional<std::string> name = platform::env_var(kFailureScenarioVariable);
    if (!name) GTEST_SKIP() << "runs only in a child started by a failure test";
    const auto scenario = scenarios.find(*name);
    if (scenario == scenarios.end()) platform::exit_now(3);
    scenario->second();
    platform::exit_now(0);
}

// The parent's side: runs `test_filter` (the child test) of this binary with `scenario`.
inline ChildRun run_failure_scenario(const std::string& test_filter, const std::string& scenario,
                                     std::vector<std::pair<std::string, std::string>> env = {}) {
    env.emplace_back(kFailureScenarioVariable, scenario);
    platform::Command command{.program = platform::argument_vector()->front(),
                              .args = {"--gtest_filter=" + test_filter},
                              .env = std::move(env),
                              .stdin_mode = platform::Stdio::null,
                              .stdout_mode = platform::Stdio::piped,
                              .stderr_mode = platform::Stdio::piped};
    auto child = platform::spawn(command);
    if (!child) {
        ADD_FAILURE() << "cannot start the child: " << child.error().debug_form();
        return {};
    }
    auto output = platform::drain(child->take_stdout(), child->take_stderr());
    auto code = child->wait();
    if (!output || !code) {
        ADD_FAILURE() << "cannot collect the child's output or status";
        return {};
    }
    return {*code, std::move(output->out), std::move(output->err)};
}

// The text with every thread id of a report header ("' (12345) ") replaced by "<id>".
inline std::string with_thread_ids_normalised(const std::string& text) {
    static const std::regex id("' \\([0-9]+\\) ");
    return std::regex_replace(text, id, "' (<id>) ");
}

}  // namespace harness::test_support
