"""Running the end-to-end program's tests: outcomes, messages, capture, spans and benchmarks."""

import json
import os
import re
import shutil
import unittest

from e2e_support import E2E_PROGRAM, SOURCE_ROOT, UNSTABLE, run

GATE = {"HARNESS_BOOTSTRAP": "1"}
JSON = ["--format", "json", *UNSTABLE]
SOURCE = "tests/e2e/program.cpp"


def declarations():
    """(line, column of the name, name) of every HARNESS_TEST and HARNESS_BENCH in the source.

    clang locates a macro by its closing parenthesis, so a declaration that spans lines is on
    its last line there."""
    found = {}
    with open(os.path.join(SOURCE_ROOT, SOURCE), encoding="utf-8") as source:
        lines = source.read().split("\n")
    for number, line in enumerate(lines, start=1):
        match = re.match(r"(\s*)(HARNESS_TEST\(|HARNESS_BENCH\()(\w+)", line)
        if match:
            column = len(match.group(1)) + len(match.group(2)) + 1
            if os.environ.get("CXX_COMPILER_ID") == "Clang":
                while lines[number - 1].count(")") < lines[number - 1].count("("):
                    number += 1
            found[match.group(3)] = (number, column)
    return found


def events(output):
    """The JSON events; with capture off, the tests' own lines come in between."""
    return [json.loads(line) for line in output.splitlines() if line.startswith("{ ")]


def results_by_name(output):
    return {e["name"]: e for e in events(output)
            if e["type"] in ("test", "bench") and e.get("event") != "started"}


class ProgramRun(unittest.TestCase):
    def run_program(self, args, env=None, status=None):
        result = run(E2E_PROGRAM, args, {**GATE, **(env or {})})
        shutil.rmtree(result.tmpdir, ignore_errors=True)
        if status is not None:
            self.assertEqual(result.status, status, result.out + result.err)
        return result


class Outcomes(ProgramRun):
    @classmethod
    def setUpClass(cls):
        cls.result = run(E2E_PROGRAM, [*JSON, "--show-output", "--skip", "slow", "--skip",
                                       "bench", "--skip", "stack_hungry"], GATE)
        shutil.rmtree(cls.result.tmpdir, ignore_errors=True)
        cls.by_name = results_by_name(cls.result.out)
        cls.spans = declarations()

    def location(self, name):
        line, column = self.spans[name]
        return f"{SOURCE}:{line}:{column}"

    def test_run_fails_with_101(self):
        self.assertEqual(self.result.status, 101, self.result.err)

    def test_result_words(self):
        expected = {
            "fail_assert_eq": "failed", "fail_panic": "failed",
            "fail_prints_then_panics": "failed", "fail_should_panic_but_returns": "failed",
            "fail_should_panic_message_missing": "failed", "fail_should_panic_non_text": "failed",
            "fail_throws_runtime_error": "failed", "ignored_plain": "ignored",
            "ignored_with_message": "ignored", "nested::in_module": "ok",
            "pass_doctest_kind": "ok", "pass_integration_kind": "ok", "pass_plain": "ok",
            "pass_prints": "ok", "pass_should_panic": "ok",
            "pass_should_panic_with_message": "ok", "pass_spawned_thread_prints": "ok",
        }
        self.assertEqual({name: e["event"] for name, e in self.by_name.items()}, expected)

    def test_should_panic_messages(self):
        self.assertEqual(self.by_name["fail_should_panic_but_returns"]["message"],
                         "test did not panic as expected at "
                         + self.location("fail_should_panic_but_returns"))
        self.assertEqual(self.by_name["fail_should_panic_message_missing"]["message"],
                         "panic did not contain expected string\n"
                         "      panic message: \"other words\"\n"
                         " expected substring: \"expected words\"")
        self.assertEqual(self.by_name["fail_should_panic_non_text"]["message"],
                         "expected panic with string value,\n"
                         " found non-string value: `DiskError`\n"
                         "     expected substring: \"expected words\"")

    def test_plain_failures_carry_no_message(self):
        for name in ("fail_panic", "fail_assert_eq", "fail_throws_runtime_error"):
            self.assertNotIn("message", self.by_name[name], name)

    def test_panic_report_is_in_the_captured_output(self):
        output = self.by_name["fail_panic"]["stdout"]
        self.assertRegex(output, r"^\nthread 'fail_panic' \(\d+\) panicked at "
                         + re.escape(SOURCE) + r":\d+:\d+:\nthis test fails on purpose\n")

    def test_assertion_message(self):
        self.assertIn("assertion `left == right` failed: arithmetic still works\n"
                      "  left: 2\n right: 3\n", self.by_name["fail_assert_eq"]["stdout"])

    def test_thrown_exception_is_reported_at_the_declaration(self):
        output = self.by_name["fail_throws_runtime_error"]["stdout"]
        self.assertIn(f") panicked at {self.location('fail_throws_runtime_error')}:\n"
                      "test threw an exception of type `std::runtime_error`: thrown on purpose\n",
                      output)

    def test_printed_lines_are_captured_in_order(self):
        self.assertEqual(self.by_name["pass_prints"]["stdout"],
                         "stdout line of a passing test\nstderr line of a passing test\n")
        self.assertTrue(self.by_name["fail_prints_then_panics"]["stdout"].startswith(
            "stdout line before the failure\nstderr line before the failure\n\nthread "))

    def test_spawned_thread_writes_into_the_test_output(self):
        self.assertEqual(self.by_name["pass_spawned_thread_prints"]["stdout"],
                         "printed by a spawned thread\n")

    def test_ignore_message(self):
        self.assertEqual(self.by_name["ignored_with_message"]["message"], "needs a network")
        self.assertNotIn("message", self.by_name["ignored_plain"])

    def test_nothing_reaches_the_console_while_captured(self):
        self.assertEqual(self.result.err, "")


class Registration(ProgramRun):
    def test_listing_is_sorted_by_name_with_each_declarations_span(self):
        result = self.run_program(["--list", *JSON], status=0)
        discovered = [e for e in events(result.out) if e.get("event") == "discovered"]
        names = [e["name"] for e in discovered]
        self.assertEqual(names, sorted(names, key=lambda n: n.encode()))
        spans = declarations()
        for e in discovered:
            identifier = e["name"].split("::")[-1]
            line, column = spans[identifier]
            self.assertEqual((e["source_path"], e["start_line"], e["start_col"], e["end_line"],
                              e["end_col"]),
                             (SOURCE, line, column, line, column + len(identifier)), e["name"])
        kinds = {e["name"]: e["type"] for e in discovered}
        self.assertEqual(kinds["zz_bench_sum"], "benchmark")
        self.assertEqual(kinds["pass_plain"], "test")
        ignored = {e["name"]: (e["ignore"], e["ignore_message"]) for e in discovered}
        self.assertEqual(ignored["ignored_with_message"], (True, "needs a network"))
        self.assertEqual(ignored["ignored_plain"], (True, ""))
        self.assertEqual(ignored["pass_plain"], (False, ""))


class Modes(ProgramRun):
    def test_passing_selection_exits_0(self):
        result = self.run_program(["pass_", "--test-threads", "1"], status=0)
        self.assertIn("test result: ok. 7 passed; 0 failed; 0 ignored; 0 measured; 13 filtered out;",
                      result.out)

    def test_no_capture_prints_at_once_and_carries_nothing(self):
        result = self.run_program(["pass_prints", "--nocapture", *JSON, "--show-output"],
                                  status=0)
        self.assertIn("stdout line of a passing test\n", result.out)
        self.assertEqual(result.err, "stderr line of a passing test\n")
        self.assertNotIn("stdout", results_by_name(result.out)["pass_prints"])

    def test_min_stack_sets_the_test_threads_stack_size(self):
        result = self.run_program(["stack_hungry", *JSON],
                                  env={"HARNESS_MIN_STACK": "+16777216"}, status=0)
        self.assertEqual(results_by_name(result.out)["stack_hungry"]["event"], "ok")

    def test_bench_mode_measures_the_benchmark(self):
        result = self.run_program(["zz_bench_sum", "--bench", *JSON], status=0)
        bench = results_by_name(result.out)["zz_bench_sum"]
        self.assertEqual(bench["type"], "bench")
        self.assertGreater(bench["median"], 0)
        self.assertGreaterEqual(bench["deviation"], 0)

    def test_bench_alone_reports_tests_ignored_without_running_them(self):
        result = self.run_program(["pass_prints", "--bench", *JSON, "--show-output"], status=0)
        self.assertEqual(results_by_name(result.out)["pass_prints"]["event"], "ignored")
        self.assertNotIn("stdout", results_by_name(result.out)["pass_prints"])

    def test_benchmark_runs_once_as_a_test(self):
        result = self.run_program(["zz_bench_sum"], status=0)
        self.assertIn("test zz_bench_sum ... ok\n", result.out)

    def test_ensure_time_fails_a_slow_passing_test(self):
        result = self.run_program(["slow_sleeps_briefly", "--ensure-time", *JSON],
                                  env={"HARNESS_TEST_TIME_UNIT": "10,100"}, status=101)
        slow = results_by_name(result.out)["slow_sleeps_briefly"]
        self.assertEqual((slow["event"], slow["reason"]), ("failed", "time limit exceeded"))
        self.assertIn("exec_time", slow)

    def test_fail_fast_stops_after_the_first_failure(self):
        result = self.run_program(["fail_", "--fail-fast", "--test-threads", "1", *JSON],
                                  status=101)
        reported = [name for name, e in results_by_name(result.out).items()]
        self.assertEqual(reported, ["fail_assert_eq"])


if __name__ == "__main__":
    unittest.main()
