"""Tests written as a new user writes them: everyday values, exceptions, the boolean check,
a main of its own, and a process end that loses nothing."""

import os
import subprocess
import tempfile
import unittest

from e2e_support import UNSTABLE, run

PROGRAM = os.environ.get("WRITING_TESTS_PROGRAM", "")
COVERAGE_PROGRAM = os.environ.get("COVERAGE_PROGRAM", "")
COVERAGE_OBJECTS = os.environ.get("COVERAGE_OBJECTS", "")
GATE = {"HARNESS_BOOTSTRAP": "1"}
NORMAL_END = ("static destructor ran\n", "atexit handler ran\n")
MAIN_LINE = "printed by main before the harness\n"


def run_program(*args, env=None, program=PROGRAM):
    return run(program, list(args), env, timeout=30)


class Values(unittest.TestCase):
    def test_everyday_values_compare_as_written(self):
        for name in ("compares_everyday_values", "passes_by_a_thrown_exception",
                     "checks_several_failures"):
            with self.subTest(name=name):
                result = run_program("--exact", name)
                self.assertEqual(result.status, 0, result.out)

    def test_failures_show_the_values(self):
        cases = {
            "fails_on_floating_point":
                "assertion `left == right` failed\n  left: 0.30000000000000004\n right: 0.3\n",
            "fails_on_characters": "assertion `left == right` failed\n  left: 'a'\n right: 'b'\n",
            "fails_on_values_without_a_printed_form":
                "assertion `left == right` failed: points differ\n"
                "  left: (anonymous namespace)::Point { .. }\n"
                " right: (anonymous namespace)::Point { .. }\n",
            "fails_on_containers_and_enums":
                "assertion `left == right` failed\n  left: [0]\n right: [1]\n",
            "fails_by_a_boolean_check": "panicked at tests/e2e/writing_tests_program.cpp:",
        }
        for name, expected in cases.items():
            with self.subTest(name=name):
                result = run_program("--exact", name)
                self.assertEqual(result.status, 101, result.out)
                self.assertIn(expected, result.out)
        self.assertIn(":\nassertion failed: list.empty()\n",
                      run_program("--exact", "fails_by_a_boolean_check").out)


class OwnMain(unittest.TestCase):
    def test_the_program_reads_its_own_flag_and_the_harness_the_rest(self):
        self.assertEqual(run_program("--marker", "seen", "--exact", "uses_its_own_flag").status, 0)
        result = run_program("--exact", "uses_its_own_flag")
        self.assertEqual(result.status, 101)
        self.assertIn(" right: \"seen\"", result.out)


class ProcessEnd(unittest.TestCase):
    def test_every_exit_path_flushes_and_ends_normally(self):
        cases = [
            ("pass", ["--exact", "compares_everyday_values"], 0),
            ("fail", ["--exact", "fails_after_printf"], 101),
            ("command-line error", ["--no-such-option"], 101),
            ("listing", ["--list"], 0),
            ("usage", ["--help"], 0),
        ]
        for what, args, status in cases:
            with self.subTest(what=what):
                result = run_program(*args)
                self.assertEqual(result.status, status, result.err)
                self.assertIn(MAIN_LINE, result.out)
                for line in NORMAL_END:
                    self.assertIn(line, result.err)

    def test_a_printf_line_of_a_failing_test_reaches_the_pipe(self):
        result = run_program("--exact", "fails_after_printf")
        self.assertEqual(result.status, 101)
        self.assertIn("printed with printf before the failure\n", result.out)

    def test_an_io_error_flushes_and_ends_normally(self):
        with open("/dev/full", "wb") as full:
            completed = subprocess.run([PROGRAM, "--list"], stdout=full, stderr=subprocess.PIPE,
                                       stdin=subprocess.DEVNULL, timeout=30)
        err = completed.stderr.decode()
        self.assertEqual(completed.returncode, 101, err)
        self.assertIn("error: io error when listing tests: ", err)
        for line in NORMAL_END:
            self.assertIn(line, err)

    def test_fail_fast_with_a_test_still_running_ends_at_once_after_flushing(self):
        result = run_program(*UNSTABLE, "--fail-fast", "--test-threads", "2", "--exact",
                             "fails_after_printf", "still_running_when_abandoned", env=GATE)
        self.assertEqual(result.status, 101, result.err)
        self.assertIn("printed with printf before the failure\n", result.out)
        self.assertIn(MAIN_LINE, result.out)
        for line in NORMAL_END:
            self.assertNotIn(line, result.err)

    @unittest.skipUnless(COVERAGE_PROGRAM, "needs the coverage build of the program (g++)")
    def test_a_failing_run_writes_its_coverage_data(self):
        data = os.path.splitext(COVERAGE_OBJECTS.split(";")[0])[0] + ".gcda"
        if os.path.exists(data):
            os.remove(data)
        result = run_program("--exact", "fails_after_printf", program=COVERAGE_PROGRAM)
        self.assertEqual(result.status, 101, result.err)
        self.assertTrue(os.path.exists(data), data)


class JoinResult(unittest.TestCase):
    SNIPPET = ("#include <harness/harness.hpp>\n"
               "void f() { harness::Thread t = harness::spawn([] {}); %s; }\n")

    def compile(self, statement):
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "join.cpp")
            with open(source, "w") as f:
                f.write(self.SNIPPET % statement)
            return subprocess.run(
                [os.environ["CXX_COMPILER"], "-std=c++20", "-fsyntax-only", "-Werror",
                 "-I", os.environ["HARNESS_INCLUDE"], source],
                capture_output=True, text=True, timeout=120)

    def test_an_ignored_join_result_does_not_compile(self):
        self.assertEqual(self.compile("static_cast<void>(t.join())").returncode, 0)
        ignored = self.compile("t.join()")
        self.assertNotEqual(ignored.returncode, 0)
        self.assertRegex(ignored.stderr, r"nodiscard|unused-result|ignoring return value")


if __name__ == "__main__":
    unittest.main()
