"""The sweep: the race of the check at a range of hook-check delays, against the stand-in tool,
correct and faulty. Each run leaves nothing behind: no sandbox home in its temporary directory
and no stand-in process alive.
"""

import json
import os
import re
import shutil
import time
import unittest

from e2e_support import (STREAM_HOOK_RACE_SWEEP, UNSTABLE, VELK, leftover_entries, normalise,
                         processes_of, run)

NOT_FOUND = 'Os { code: 2, kind: NotFound, message: "No such file or directory" }'
HEADER = "delay  runs  by stream  by hook  twice  never\n"
# How long a stand-in may take to notice that its sandbox home has gone.
PROCESS_DEADLINE_SECONDS = 10
# The tests of a sweep around the measured meeting point.
MEETING_TESTS = ["meeting_point_minus_8ms", "meeting_point_minus_6ms", "meeting_point_minus_4ms",
                 "meeting_point_minus_2ms", "meeting_point", "meeting_point_plus_2ms",
                 "meeting_point_plus_4ms", "meeting_point_plus_6ms", "meeting_point_plus_8ms"]
MEASURED = re.compile(r"\nmeasured over 5 races: send \d+\.\d ms, stream \d+\.\d ms after its start,"
                      r" hook-check \d+\.\d ms; the paths meet with hook-check (\d+) ms"
                      r" (before|after) the send returns\n")


def table_rows(stderr):
    """The rows of the summary table at the end of standard error, as lists of numbers; the
    header is indented as far as the widest delay needs."""
    table = re.split(r"\n *" + re.escape(HEADER), stderr)[-1]
    return [[int(cell) for cell in line.replace(" ms", "").split()]
            for line in table.splitlines()]


def with_token(text):
    return re.sub(r"RACE_TOKEN_body_\d+_\d+", "{token}", text)


class Sweep(unittest.TestCase):
    def sweep(self, delays, trials, fault=None, args=(), status=0, env=None):
        variables = {"RACE_SWEEP_DELAYS_MS": delays, "RACE_SWEEP_TRIALS": str(trials)}
        if fault:
            variables["VELK_FAULT"] = fault
        variables.update(env or {})
        result = run(STREAM_HOOK_RACE_SWEEP, args, env=variables)
        self.addCleanup(shutil.rmtree, result.tmpdir, True)
        if status is not None:
            self.assertEqual(result.status, status, result.out + result.err)
        self.assertEqual(leftover_entries(result.tmpdir), [])
        deadline = time.monotonic() + PROCESS_DEADLINE_SECONDS
        while processes_of(VELK, result.tmpdir) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(processes_of(VELK, result.tmpdir), [])
        return result

    def test_correct_tool_passes_at_every_delay_and_tables_each(self):
        result = self.sweep("0:10:5", 2, args=["--show-output"])
        out = normalise(result.out)
        self.assertTrue(out.startswith("\nrunning 3 tests\n"), out)
        for delay in (0, 5, 10):
            name = f"hook_check_after_{delay:02}ms"
            self.assertIn(f"test {name} ... ok\n", out)
            line = re.search(f"---- {name} stdout ----\n(.*)\n", out).group(1)
            self.assertRegex(line, f"^hook-check {delay} ms after send: 2 runs, "
                                   r"\d by stream, \d by hook-check, 0 twice, 0 never$")
        self.assertIn("test result: ok. 3 passed; 0 failed;", out)
        rows = table_rows(result.err)
        self.assertEqual([row[:2] for row in rows], [[0, 2], [5, 2], [10, 2]])
        for delay, runs, by_stream, by_hook, twice, never in rows:
            self.assertEqual((by_stream + by_hook, twice, never), (2, 0, 0))

    def test_a_tool_that_delivers_twice_fails_every_delay_as_the_check_does(self):
        result = self.sweep("3:4", 2, fault="duplicate", status=101)
        out = with_token(normalise(result.out))
        for delay in (3, 4):
            name = f"hook_check_after_{delay}ms"
            self.assertIn(
                f"---- {name} stdout ----\n"
                f"hook-check {delay} ms after send: 2 runs, 0 by stream, 0 by hook-check,"
                " 2 twice, 0 never\n"
                f"\nthread '{name}' ({{tid}}) panicked at {{location}}:\n"
                "assertion `left == right` failed: exactly-once invariant violated:"
                " stream_count=1 hook_count=1 (expected total=1)\n"
                'stream stdout: "{token}\\n"\n'
                'hook stdout: "{token}\\n"\n'
                "  left: 2\n"
                " right: 1\n", out)
        self.assertIn("test result: FAILED. 0 passed; 2 failed;", out)
        self.assertEqual(table_rows(result.err), [[3, 2, 0, 0, 2, 0], [4, 2, 0, 0, 2, 0]])

    def meeting_delay(self, err):
        """The delay at which the measurement of a sweep says the paths meet."""
        found = MEASURED.search(err)
        self.assertIsNotNone(found, err)
        return int(found.group(1)) * (-1 if found.group(2) == "before" else 1)

    def test_a_claim_that_only_a_real_overlap_breaks_is_found(self):
        # hook-check and the listener each read a message and remove it 3 ms later: around the
        # measured meeting point some runs meet inside that pause and deliver twice; the others
        # deliver once. The measurement follows the machine's load and the build's speed.
        result = self.sweep("", 6, fault="racy-claim", status=101)
        centre = self.meeting_delay(result.err)
        rows = table_rows(result.err)
        self.assertEqual([row[0] for row in rows], [centre + offset for offset in range(-8, 9, 2)])
        self.assertGreater(sum(row[4] for row in rows), 0, result.err)
        self.assertEqual(sum(row[5] for row in rows), 0, result.err)
        messages = set(re.findall(r"exactly-once invariant violated: ([^\n]*)", result.out))
        self.assertEqual(messages, {"stream_count=1 hook_count=1 (expected total=1)"})

    def test_around_the_meeting_point_the_correct_tool_passes_and_each_delay_is_named(self):
        result = self.sweep("", 2)
        out = normalise(result.out)
        for name in MEETING_TESTS:
            self.assertIn(f"test {name} ... ok\n", out)
        centre = self.meeting_delay(result.err)
        rows = table_rows(result.err)
        self.assertEqual([row[:2] for row in rows],
                         [[centre + offset, 2] for offset in range(-8, 9, 2)])
        for delay, runs, by_stream, by_hook, twice, never in rows:
            self.assertEqual((by_stream + by_hook, twice, never), (2, 0, 0))

    def test_delays_before_the_send_returns_are_named_and_tabled_as_such(self):
        result = self.sweep("-2:0", 1, args=["--show-output"])
        out = normalise(result.out)
        for name, line in (("hook_check_before_2ms", "hook-check 2 ms before send: 1 runs"),
                           ("hook_check_before_1ms", "hook-check 1 ms before send: 1 runs"),
                           ("hook_check_after_0ms", "hook-check 0 ms after send: 1 runs")):
            self.assertIn(f"test {name} ... ok\n", out)
            self.assertIn(f"---- {name} stdout ----\n{line}, ", out)
        self.meeting_delay(result.err)
        self.assertEqual([row[0] for row in table_rows(result.err)], [-2, -1, 0])

    def test_a_tool_that_cannot_be_timed_fails_each_delay_with_the_checks_message(self):
        result = self.sweep("", 1, fault="no-info", status=101)
        out = normalise(result.out)
        self.assertEqual(out.count(f"panicked at {{location}}:\ninfo.json missing: {NOT_FOUND}\n"),
                         len(MEETING_TESTS), out)
        self.assertIn(f"test result: FAILED. 0 passed; {len(MEETING_TESTS)} failed;", out)
        self.assertIsNone(MEASURED.search(result.err))

    def test_a_step_that_fails_fails_the_delay_at_once_with_the_checks_message(self):
        result = self.sweep("0:1", 3, fault="no-info", status=101)
        out = normalise(result.out)
        self.assertIn(f"panicked at {{location}}:\ninfo.json missing: {NOT_FOUND}\n", out)
        self.assertIn("test result: FAILED. 0 passed; 2 failed;", out)
        self.assertEqual(table_rows(result.err), [[0, 0, 0, 0, 0, 0], [1, 0, 0, 0, 0, 0]])

    def test_the_json_stream_keeps_standard_output_to_itself(self):
        result = self.sweep("0:0", 1, args=[*UNSTABLE, "--format", "json"],
                            env={"HARNESS_BOOTSTRAP": "1"})
        events = [json.loads(line) for line in result.out.splitlines()]
        self.assertEqual([(e["type"], e["event"]) for e in events],
                         [("suite", "started"), ("test", "started"), ("test", "ok"),
                          ("suite", "ok")])
        self.assertEqual(events[1]["name"], "hook_check_after_0ms")
        self.assertEqual(table_rows(result.err)[0][:2], [0, 1])

    def test_listing_names_every_delay_and_runs_nothing(self):
        result = self.sweep("8:12:2", 5, args=["--list"])
        self.assertEqual(result.out, "hook_check_after_08ms: test\nhook_check_after_10ms: test\n"
                                     "hook_check_after_12ms: test\n\n3 tests, 0 benchmarks\n")
        self.assertEqual(result.err, "")
        around = self.sweep("", 5, args=["--list"])
        self.assertEqual(around.out, "".join(f"{name}: test\n" for name in MEETING_TESTS)
                         + "\n9 tests, 0 benchmarks\n")
        self.assertEqual(around.err, "")

    def test_bad_settings_are_refused_before_anything_runs(self):
        cases = [
            ({"RACE_SWEEP_TRIALS": "0"},
             "error: RACE_SWEEP_TRIALS must be a whole number of runs from 1 to 1000000, not '0'\n"),
            ({"RACE_SWEEP_DELAYS_MS": "9:3"},
             "error: RACE_SWEEP_DELAYS_MS must be FROM:TO or FROM:TO:STEP in whole milliseconds,"
             " FROM not above TO, both from -60000 to 60000 and STEP above 0, not '9:3'\n"),
        ]
        for variables, message in cases:
            with self.subTest(variables=variables):
                result = run(STREAM_HOOK_RACE_SWEEP, env=variables)
                self.addCleanup(shutil.rmtree, result.tmpdir, True)
                self.assertEqual((result.status, result.out, result.err), (101, "", message))


if __name__ == "__main__":
    unittest.main()
