"""What the race check leaves behind when its tools misbehave or it is ended early or by force:
nothing a tool started outlives the check, a termination request in the first milliseconds
leaves no tool and no sandbox home, and the home of a check that was killed is removed by the
next check, while the home of a check that still runs is kept.
"""

import os
import random
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from e2e_support import STREAM_HOOK_RACE, VELK, clean_environment, processes_of
from test_race_hostile import (HOSTILE_TOOL, HOSTILE_TOOL_CHECK, PASSED_LINE, POSIX_BUILD,
                               PROCESS_DEADLINE_SECONDS, run_check, wait_for_tool_command)

EXIT_LIMIT_SECONDS = 60
EARLY_SIGNAL_RUNS = 12  # per signal, each at a moment 2 to 9 ms after the start


def kill_survivors(program, tmpdir):
    for pid in processes_of(program, tmpdir):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def started_check(program, tmpdir, env=None):
    environment = clean_environment(**(env or {}))
    environment["TMPDIR"] = tmpdir
    return subprocess.Popen([program], env=environment, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


@unittest.skipUnless(POSIX_BUILD, "the test-only builds need a POSIX build")
def left_by_the_check(tmpdir):
    """What a run left in `tmpdir`, less the file that the thread sanitizer's runtime makes
    there while a process starts and removes once it has started: a signal in the first
    milliseconds can end the process before that."""
    entries = sorted(os.listdir(tmpdir))
    if os.environ.get("HARNESS_SANITIZE") == "thread":
        entries = [e for e in entries if not re.fullmatch(r"tsan\.rodata\.\d+", e)]
    return entries


class Leftovers(unittest.TestCase):
    def new_tmpdir(self):
        tmpdir = tempfile.mkdtemp(prefix="e2e-leftovers-")
        self.addCleanup(shutil.rmtree, tmpdir, True)
        self.addCleanup(kill_survivors, HOSTILE_TOOL, tmpdir)
        self.addCleanup(kill_survivors, VELK, tmpdir)
        return tmpdir

    def test_processes_that_left_their_tools_group_end_with_the_check(self):
        tmpdir = self.new_tmpdir()
        result = run_check(HOSTILE_TOOL_CHECK, tmpdir, env={"HOSTILE_TOOL_MODE": "escaped-sleepers"})
        self.assertEqual(result.status, 0, result.out + result.err)
        self.assertIn(PASSED_LINE, result.out)
        # Ended and reaped before the check's end: nothing to wait for.
        self.assertEqual(processes_of(HOSTILE_TOOL, tmpdir), [])
        self.assertEqual(sorted(os.listdir(tmpdir)), [])

    def test_termination_request_in_the_first_milliseconds_leaves_nothing(self):
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            for run in range(EARLY_SIGNAL_RUNS):
                delay = random.uniform(0.002, 0.009)
                with self.subTest(signal=number.name, run=run, delay_ms=round(delay * 1000, 1)):
                    tmpdir = self.new_tmpdir()
                    process = started_check(STREAM_HOOK_RACE, tmpdir)
                    time.sleep(delay)
                    process.send_signal(number)
                    self.assertEqual(process.wait(EXIT_LIMIT_SECONDS), -number)
                    self.assertEqual(processes_of(VELK, tmpdir), [])
                    self.assertEqual(left_by_the_check(tmpdir), [])

    def test_the_next_check_removes_the_home_of_a_killed_check_only(self):
        tmpdir = self.new_tmpdir()
        held = started_check(HOSTILE_TOOL_CHECK, tmpdir, env={"HOSTILE_TOOL_MODE": "hung-send"})
        self.addCleanup(lambda: (held.kill(), held.wait()))
        wait_for_tool_command(tmpdir, "send")
        [held_home] = os.listdir(tmpdir)

        passed = run_check(STREAM_HOOK_RACE, tmpdir)
        self.assertEqual(passed.status, 0, passed.out + passed.err)
        self.assertEqual(os.listdir(tmpdir), [held_home], "the home of a live check went")

        held.send_signal(signal.SIGKILL)
        held.wait(EXIT_LIMIT_SECONDS)
        self.assertEqual(os.listdir(tmpdir), [held_home])
        passed = run_check(STREAM_HOOK_RACE, tmpdir)
        self.assertEqual(passed.status, 0, passed.out + passed.err)
        self.assertEqual(os.listdir(tmpdir), [])
        # The killed check's tools end by themselves once its home has gone.
        deadline = time.monotonic() + PROCESS_DEADLINE_SECONDS
        while processes_of(HOSTILE_TOOL, tmpdir) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(processes_of(HOSTILE_TOOL, tmpdir), [])


if __name__ == "__main__":
    unittest.main()
