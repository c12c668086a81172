"""docs/json-stream-v1.schema.json describes every line of the JSON stream, of runs and listings."""

import json
import os
import unittest

from e2e_support import E2E_PROGRAM, SOURCE_ROOT, UNSTABLE, run

try:
    import jsonschema
except ImportError:
    jsonschema = None

SCHEMA = os.path.join(SOURCE_ROOT, "docs", "json-stream-v1.schema.json")
GATE = {"HARNESS_BOOTSTRAP": "1"}
# Between them: every event, and every optional member of each.
RUNS = [
    (["--skip", "stack_hungry"], {}),
    (["--skip", "stack_hungry", "--show-output", "--shuffle-seed", "7"], {}),
    (["--report-time", "--ensure-time", "slow_sleeps_briefly", "pass_plain"],
     {"HARNESS_TEST_TIME_UNIT": "1,2"}),
    (["--bench", "zz_bench"], {}),
    (["--list"], {}),
    (["--list", "--ignored"], {}),
]
# The listing of a suite with serial tests marks them.
PORTED_SUITE = os.environ.get("PORTED_SUITE", "")
PROGRAM_RUNS = [(E2E_PROGRAM, args, env) for args, env in RUNS] + [(PORTED_SUITE, ["--list"], {})]


class JsonSchema(unittest.TestCase):
    def setUp(self):
        if jsonschema is None:
            self.skipTest("python3-jsonschema is not installed")
        with open(SCHEMA) as f:
            schema = json.load(f)
        jsonschema.Draft202012Validator.check_schema(schema)
        self.validator = jsonschema.Draft202012Validator(schema)

    def errors(self, event):
        return [error.message for error in self.validator.iter_errors(event)]

    def test_every_line_of_real_runs_and_listings_is_valid(self):
        seen = set()  # member names, types and event words
        for program, args, env in PROGRAM_RUNS:
            with self.subTest(program=os.path.basename(program), args=args):
                result = run(program, [*UNSTABLE, "--format", "json", *args], {**GATE, **env})
                self.assertIn(result.status, (0, 101), result.err)
                for line in result.out.splitlines():
                    event = json.loads(line)
                    self.assertEqual(self.errors(event), [], line)
                    seen |= set(event) | {event["type"], event.get("event")}
        for word in ("shuffle_seed", "exec_time", "stdout", "message", "reason", "median",
                     "bench", "ok", "failed", "ignored", "discovery", "discovered", "benchmark",
                     "completed", "serial"):
            self.assertIn(word, seen)

    def test_lines_that_break_the_stream_are_refused(self):
        cases = {
            "an unknown member": {"type": "test", "event": "started", "name": "a", "extra": 1},
            "a missing member": {"type": "suite", "event": "started"},
            "a null for an absent member": {"type": "test", "name": "a", "event": "ok",
                                            "exec_time": None},
            "an unknown result word": {"type": "test", "name": "a", "event": "passed"},
            "a reason on a passing test": {"type": "test", "name": "a", "event": "ok",
                                           "reason": "time limit exceeded"},
            "a suite that failed nothing": {"type": "suite", "event": "failed", "passed": 1,
                                            "failed": 0, "ignored": 0, "measured": 0,
                                            "filtered_out": 0, "exec_time": 0.5},
            "a negative count": {"type": "suite", "event": "completed", "tests": -1,
                                 "benchmarks": 0, "total": 0, "ignored": 0},
        }
        for what, event in cases.items():
            with self.subTest(what=what):
                self.assertNotEqual(self.errors(event), [])


if __name__ == "__main__":
    unittest.main()
