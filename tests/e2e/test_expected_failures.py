"""Tests that may fail or should fail, in every report style."""

import os
import unittest
import xml.etree.ElementTree as ElementTree

from e2e_support import UNSTABLE, normalise, run

PROGRAM = os.environ.get("EXPECTED_FAILURES_PROGRAM", "")
GATE = {"HARNESS_BOOTSTRAP": "1"}

PRETTY = """
running 6 tests
test may_fail_a_check - may fail ... ignored, failed, as it may
test may_fail_and_passes - may fail ... ok
test may_fail_by_a_panic - may fail ... ignored, failed, as it may
test should_fail_a_check - should fail ... ok
test should_fail_and_passes - should fail ... FAILED
test should_fail_by_an_exception - should fail ... ok

failures:

---- should_fail_and_passes stdout ----
note: test did not fail as expected

failures:
    should_fail_and_passes

test result: FAILED. 3 passed; 1 failed; 2 ignored; 0 measured; 0 filtered out; finished in {seconds}s

"""


class ExpectedFailures(unittest.TestCase):
    def test_pretty_says_what_happened_to_each(self):
        result = run(PROGRAM, ["--test-threads", "1"], GATE)
        self.assertEqual(result.status, 101, result.err)
        self.assertEqual(normalise(result.out), PRETTY)

    def test_a_failure_that_may_happen_does_not_fail_the_run(self):
        result = run(PROGRAM, ["--skip", "should_fail_and_passes", "--format", "terse"], GATE)
        self.assertEqual(result.status, 0, result.out + result.err)
        self.assertIn("test result: ok. 3 passed; 0 failed; 2 ignored;", result.out)

    def test_json_and_junit_report_a_failure_that_may_happen_as_a_skip(self):
        events = run(PROGRAM, ["--format", "json", *UNSTABLE], GATE).out
        self.assertIn('{ "type": "test", "name": "should_fail_and_passes", "event": "failed", '
                      '"message": "test did not fail as expected" }\n', events)
        self.assertIn('{ "type": "test", "name": "should_fail_a_check", "event": "ok" }\n',
                      events)
        self.assertRegex(events, r'"name": "may_fail_a_check", "event": "ignored", "stdout": '
                                 r'"[^\n]*assertion `1 \+ 1 == 3` failed[^\n]*", '
                                 r'"message": "failed, as it may" }\n')
        junit = ElementTree.fromstring(run(PROGRAM, ["--format", "junit", *UNSTABLE], GATE).out)
        cases = {case.get("name"): case for case in junit.iter("testcase")}
        self.assertEqual(cases["may_fail_by_a_panic"].find("skipped").get("message"),
                         "failed, as it may")
        self.assertEqual(cases["should_fail_and_passes"].find("failure").get("message"),
                         "test did not fail as expected")
        self.assertEqual(list(cases["should_fail_by_an_exception"]), [])


if __name__ == "__main__":
    unittest.main()
