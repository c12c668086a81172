"""Real consumers of the reports: a JUnit reader, the JUnit schema, and our JSON summariser."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from e2e_support import E2E_PROGRAM, SOURCE_ROOT, UNSTABLE, run, validate_junit

GATE = {"HARNESS_BOOTSTRAP": "1"}
# The stack-hungry test needs HARNESS_MIN_STACK; without it, it would overflow.
ALL = ["--skip", "stack_hungry"]
PASSING = ["--skip", "stack_hungry", "pass_"]
SUMMARISER = os.path.join(SOURCE_ROOT, "tools", "json_summary.py")
# Debian's Python, which has Debian's junitparser package.
DEBIAN_PYTHON = "/usr/bin/python3"

READ_JUNIT = r"""
import json, sys
from junitparser import JUnitXml, Failure, Skipped
xml = JUnitXml.fromfile(sys.argv[1])
suites = list(xml) if hasattr(xml, "__iter__") else [xml]
cases = []
for suite in suites:
    for case in suite:
        failures = [r for r in case.result if isinstance(r, Failure)]
        cases.append({"classname": case.classname, "name": case.name,
                      "failure": failures[0].message if failures else None,
                      "failed": bool(failures)})
print(json.dumps({"tests": sum(s.tests for s in suites), "failures": sum(s.failures for s in suites),
                  "skipped": sum(s.skipped for s in suites), "cases": cases}))
"""


class Consumers(unittest.TestCase):
    def junit(self, args, status):
        result = run(E2E_PROGRAM, [*UNSTABLE, "--format", "junit", *args], GATE)
        self.assertEqual(result.status, status, result.err)
        directory = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, directory)
        path = os.path.join(directory, "report.xml")
        with open(path, "wb") as f:
            f.write(result.stdout)
        return path

    def read_junit(self, path):
        if not os.path.exists(DEBIAN_PYTHON):
            self.skipTest("Debian's python3 is not installed")
        read = subprocess.run([DEBIAN_PYTHON, "-c", READ_JUNIT, path], capture_output=True,
                              text=True)
        if "No module named 'junitparser'" in read.stderr:
            self.skipTest("python3-junitparser is not installed")
        self.assertEqual(read.returncode, 0, read.stderr)
        return json.loads(read.stdout)

    def validate(self, path):
        validate_junit(self, path)

    def test_passing_run_reads_back(self):
        path = self.junit(PASSING, 0)
        self.validate(path)
        report = self.read_junit(path)
        self.assertEqual((report["tests"], report["failures"], report["skipped"]), (7, 0, 0))
        names = sorted((c["classname"], c["name"]) for c in report["cases"])
        self.assertIn(("integration", "pass_integration_kind"), names)
        self.assertEqual(len(names), 7)
        self.assertFalse(any(c["failed"] for c in report["cases"]))

    def test_failing_run_reads_back_with_messages(self):
        path = self.junit(ALL, 101)
        self.validate(path)
        report = self.read_junit(path)
        self.assertEqual((report["tests"], report["failures"], report["skipped"]), (19, 7, 2))
        failed = {c["name"]: c["failure"] for c in report["cases"] if c["failed"]}
        self.assertEqual(sorted(failed), [
            "fail_assert_eq", "fail_panic", "fail_prints_then_panics",
            "fail_should_panic_but_returns", "fail_should_panic_message_missing",
            "fail_should_panic_non_text", "fail_throws_runtime_error"])
        self.assertIsNone(failed["fail_panic"])
        self.assertEqual(failed["fail_should_panic_but_returns"],
                         "test did not panic as expected at tests/e2e/program.cpp:27:14")
        self.assertEqual(failed["fail_should_panic_message_missing"],
                         "panic did not contain expected string\n"
                         '      panic message: "other words"\n'
                         ' expected substring: "expected words"')
        cases = {c["name"]: c["classname"] for c in report["cases"]}
        self.assertEqual(cases["in_module"], "nested")

    def test_json_summary_agrees_with_the_suite_event(self):
        for args in (PASSING, ALL, ["--bench", "zz_bench"], ["nomatch"]):
            with self.subTest(args=args):
                result = run(E2E_PROGRAM, [*UNSTABLE, "--format", "json", *args], GATE)
                summary = subprocess.run([sys.executable, SUMMARISER], input=result.stdout,
                                         capture_output=True)
                self.assertEqual(summary.returncode, 0, summary.stderr.decode())

    def test_json_summary_notices_a_disagreement(self):
        stream = ('{ "type": "test", "name": "a", "event": "ok" }\n'
                  '{ "type": "suite", "event": "ok", "passed": 2, "failed": 0, "ignored": 0,'
                  ' "measured": 0, "filtered_out": 0, "exec_time": 0.1 }\n')
        summary = subprocess.run([sys.executable, SUMMARISER], input=stream.encode(),
                                 capture_output=True)
        self.assertEqual(summary.returncode, 1)


if __name__ == "__main__":
    unittest.main()
