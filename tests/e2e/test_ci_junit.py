"""The JUnit document written to XML_OUTPUT_FILE for CI servers, read by a real JUnit reader
beside the document on standard output, whose fixed form it leaves as it is."""

import datetime
import os
import shutil
import socket
import subprocess
import tempfile
import unittest

from e2e_support import E2E_PROGRAM, SOURCE_ROOT, UNSTABLE, normalise, read_with_junitparser, run

GATE = {"HARNESS_BOOTSTRAP": "1"}
ARGS = [*UNSTABLE, "--format", "junit", "--test-threads", "1", "--skip", "stack_hungry"]
SCHEMAS = [os.path.join(SOURCE_ROOT, "tests", "data", name)
           for name in ("jenkins-xunit-junit-10.xsd", "windyroad-JUnit.xsd")]
MODULE = "tests.e2e.program"

SUITE_AS_READ = r"""
read = []
for suite in suites:
    cases = {}
    for case in suite:
        results = [{"kind": type(r).__name__, "message": r.message, "text": r.text,
                    "type": r.type} for r in case.result if isinstance(r, (Failure, Skipped))]
        cases[case.name] = {"classname": case.classname, "time": case.time, "results": results}
    read.append({"tests": suite.tests, "failures": suite.failures, "skipped": suite.skipped,
                 "time": suite.time, "timestamp": suite.timestamp, "hostname": suite.hostname,
                 "cases": cases})
print(json.dumps(read))
"""


class CiJunitDocument(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="e2e-ci-junit-")
        cls.ci_path = os.path.join(cls.scratch, "ci.xml")
        cls.started = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)
        cls.ran = run(E2E_PROGRAM, ARGS, {**GATE, "XML_OUTPUT_FILE": cls.ci_path})
        cls.stdout_path = os.path.join(cls.scratch, "stdout.xml")
        with open(cls.stdout_path, "wb") as file:
            file.write(cls.ran.stdout)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def read(self, path):
        [suite] = read_with_junitparser(self, path, SUITE_AS_READ)
        return suite

    def valid_under(self, path, schema):
        if shutil.which("xmllint") is None:
            self.skipTest("xmllint is not installed")
        checked = subprocess.run(["xmllint", "--noout", "--schema", schema, path],
                                 capture_output=True, text=True, timeout=60)
        return checked.returncode == 0, checked.stderr

    def test_the_ci_document_validates_under_both_schemas(self):
        self.assertEqual(self.ran.status, 101, self.ran.err)
        for schema in SCHEMAS:
            with self.subTest(schema=os.path.basename(schema)):
                valid, errors = self.valid_under(self.ci_path, schema)
                self.assertTrue(valid, errors)

    def test_the_ci_document_reads_as_ci_servers_show_it(self):
        suite = self.read(self.ci_path)
        cases = suite["cases"]
        self.assertEqual((suite["tests"], suite["failures"], suite["skipped"]), (19, 7, 2))
        self.assertEqual(len(cases), 19, "every test has a case, the ignored ones too")
        self.assertEqual(suite["hostname"], socket.gethostname())
        stamped = datetime.datetime.fromisoformat(suite["timestamp"])
        self.assertLessEqual(abs(stamped - self.started), datetime.timedelta(minutes=5))
        self.assertGreaterEqual(suite["time"], 0.3)
        self.assertGreaterEqual(cases["slow_sleeps_briefly"]["time"], 0.3)
        self.assertEqual(cases["in_module"]["classname"], MODULE + ".nested")
        self.assertEqual(cases["pass_plain"]["classname"], MODULE)
        self.assertEqual(cases["pass_integration_kind"]["classname"], MODULE)
        self.assertEqual(cases["ignored_with_message"]["results"],
                         [{"kind": "Skipped", "message": "needs a network", "text": None,
                           "type": None}])
        self.assertEqual(cases["ignored_plain"]["results"][0]["kind"], "Skipped")
        failure = cases["fail_assert_eq"]["results"][0]
        self.assertEqual((failure["kind"], failure["type"]), ("Failure", "assert"))
        self.assertEqual(failure["message"],
                         "assertion `left == right` failed: arithmetic still works")
        self.assertIn("panicked at tests/e2e/program.cpp:14:", failure["text"])
        self.assertIn("\n  left: 2\n right: 3\n", failure["text"])
        self.assertEqual(cases["fail_panic"]["results"][0]["message"], "this test fails on purpose")
        printed = cases["fail_prints_then_panics"]["results"][0]["text"]
        self.assertIn("stdout line before the failure\n", printed)
        missing = cases["fail_should_panic_message_missing"]["results"][0]
        self.assertEqual(missing["message"], "panic did not contain expected string")
        self.assertTrue(missing["text"].endswith(
            'note: panic did not contain expected string\n      panic message: "other words"\n'
            ' expected substring: "expected words"\n'), missing["text"])
        self.assertEqual([r["kind"] for r in cases["pass_plain"]["results"]], [])

    def test_the_document_on_standard_output_keeps_its_form(self):
        alone = run(E2E_PROGRAM, ARGS, GATE)
        self.assertEqual(normalise(alone.out), normalise(self.ran.out))
        valid, errors = self.valid_under(self.stdout_path, SCHEMAS[0])
        self.assertTrue(valid, errors)
        suite = self.read(self.stdout_path)
        cases = suite["cases"]
        self.assertEqual((suite["tests"], suite["failures"], suite["skipped"]), (19, 7, 2))
        self.assertNotIn("ignored_plain", cases)
        self.assertEqual({case["time"] for case in cases.values()} - {0}, set())
        self.assertEqual(cases["pass_plain"]["classname"], "tests")
        self.assertEqual(cases["fail_panic"]["results"][0]["message"], None)
        self.assertEqual(suite["timestamp"], None)


if __name__ == "__main__":
    unittest.main()
