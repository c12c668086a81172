"""The race check's verdicts against the stand-in tool, correct and in each of its fault modes.

Every run has a temporary directory of its own; afterwards nothing of the sandbox home is left
in it and no stand-in process started for the run is still alive.
"""

import re
import shutil
import time
import unittest

from e2e_support import STREAM_HOOK_RACE, VELK, leftover_entries, normalise, processes_of, run

NAME = "stream_and_hook_check_deliver_exactly_once"
NOT_FOUND = 'Os { code: 2, kind: NotFound, message: "No such file or directory" }'
# How long a stand-in may take to notice that its sandbox home has gone.
PROCESS_DEADLINE_SECONDS = 10

PASSED = (f"\nrunning 1 test\ntest {NAME} ... ok\n"
          "\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out;"
          " finished in {seconds}s\n\n")


def failed(message):
    """The pretty report of the check failing with `message` as the first panic."""
    return (f"\nrunning 1 test\ntest {NAME} ... FAILED\n"
            "\nfailures:\n\n"
            f"---- {NAME} stdout ----\n"
            f"\nthread '{NAME}' ({{tid}}) panicked at {{location}}:\n{message}\n"
            "note: run with `HARNESS_BACKTRACE=1` environment variable to display a backtrace\n"
            "\n\nfailures:\n"
            f"    {NAME}\n"
            "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out;"
            " finished in {seconds}s\n\n")


def verdict(stream_count, hook_count, stream_text, hook_text):
    """The failed exactly-once assertion; the texts are given in quoted form already."""
    return ("assertion `left == right` failed: exactly-once invariant violated:"
            f" stream_count={stream_count} hook_count={hook_count} (expected total=1)\n"
            f"stream stdout: {stream_text}\n"
            f"hook stdout: {hook_text}\n"
            f"  left: {stream_count + hook_count}\n"
            " right: 1")


def with_token(text):
    return re.sub(r"RACE_TOKEN_body_\d+_\d+", "{token}", text)


class RaceCheck(unittest.TestCase):
    def check(self, fault, status):
        env = {"VELK_FAULT": fault} if fault else {}
        result = run(STREAM_HOOK_RACE, env=env)
        self.addCleanup(shutil.rmtree, result.tmpdir, True)
        self.assertEqual(result.status, status, result.out + result.err)
        self.assertEqual(result.err, "")
        self.assert_nothing_left(result.tmpdir)
        return result

    def assert_nothing_left(self, tmpdir):
        self.assertEqual(leftover_entries(tmpdir), [])
        deadline = time.monotonic() + PROCESS_DEADLINE_SECONDS
        while processes_of(VELK, tmpdir) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(processes_of(VELK, tmpdir), [])
        # A stand-in that ended late must not have put anything back.
        self.assertEqual(leftover_entries(tmpdir), [])

    def assert_passes(self, fault):
        result = self.check(fault, 0)
        self.assertEqual(normalise(result.out), PASSED)

    def assert_fails(self, fault, message):
        result = self.check(fault, 101)
        self.assertEqual(with_token(normalise(result.out)), failed(message))

    def test_correct_tool_passes(self):
        self.assert_passes(None)

    def test_token_on_both_paths(self):
        self.assert_fails("duplicate",
                          verdict(1, 1, '"{token}\\n"', '"{token}\\n"'))

    def test_token_on_neither_path(self):
        started = time.monotonic()
        self.assert_fails("drop", verdict(0, 0, '""', '""'))
        # The poll window ran out before the listener was stopped.
        self.assertGreaterEqual(time.monotonic() - started, 2.5)

    def test_token_twice_on_the_stream(self):
        self.assert_fails("stream-twice",
                          verdict(2, 0, '"{token}\\n{token}\\n"', '""'))

    def test_carriage_returns_do_not_change_the_count(self):
        self.assert_passes("crlf")

    def test_stream_ends_at_the_first_invalid_line(self):
        # The invalid line comes before the token, so nothing of the stream is captured.
        self.assert_fails("invalid-utf8", verdict(0, 0, '""', '""'))

    def test_listener_ignoring_stop_is_killed_after_the_window_and_counted(self):
        started = time.monotonic()
        self.assert_passes("ignore-stop")
        self.assertGreaterEqual(time.monotonic() - started, 12.5)

    def test_missing_info_file(self):
        self.assert_fails("no-info", f"info.json missing: {NOT_FOUND}")

    def test_session_id_that_is_a_number(self):
        self.assert_fails("session-number", "session_id field missing")

    def test_failing_send_shows_its_standard_error(self):
        self.assert_fails("send-fails",
                          "assertion `left == right` failed: send must exit 0; stderr: "
                          "velk: send failed: injected fault send-fails\n\n"
                          "  left: 3\n"
                          " right: 0")

    def test_flooding_tool_does_not_hang_the_check(self):
        self.assert_passes("flood")


if __name__ == "__main__":
    unittest.main()
