"""The race check in hostile surroundings: a temporary directory it cannot use, a tool that does
not exist, a tool that closes its input, a session id with a double quote and a listener that
writes hundreds of megabytes.

The tool-side cases use test-only builds of the check that sit beside stream_hook_race: one
whose tool path names nothing, and one that runs hostile_tool, a small tool that misbehaves as
HOSTILE_TOOL_MODE asks. Every run has a temporary directory of its own; afterwards nothing of
the sandbox home is left in it and no tool process of the run is alive.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from e2e_support import STREAM_HOOK_RACE, clean_environment, normalise, processes_of
from test_race_check import failed

BIN = os.path.dirname(STREAM_HOOK_RACE)
MISSING_TOOL_CHECK = os.path.join(BIN, "stream_hook_race_missing_tool")
HOSTILE_TOOL_CHECK = os.path.join(BIN, "stream_hook_race_hostile_tool")
HOSTILE_TOOL = os.path.join(BIN, "hostile_tool")

GENERIC_ERROR = "a value was required, but the operation failed with an error"
NOT_FOUND = 'Os { code: 2, kind: NotFound, message: "No such file or directory" }'
PERMISSION_DENIED = 'Os { code: 13, kind: PermissionDenied, message: "Permission denied" }'
BROKEN_PIPE = 'Os { code: 32, kind: BrokenPipe, message: "Broken pipe" }'
PASSED_LINE = "\ntest result: ok. 1 passed; 0 failed;"
# The hostile build waits this long for each tool; its hung tools wait up to 60 s by themselves.
HOSTILE_BOUND = "10 s"
# A check that is not held up by a tool ends well within this.
UNHELD_SECONDS = 30
# How long a tool process may take to notice that its sandbox home has gone.
PROCESS_DEADLINE_SECONDS = 10
NOBODY = 65534

FLOOD_BYTES = 300 * 1024 * 1024
# The check keeps the whole stream and copies it for the count and the verdict's message; the
# allowance covers those copies and, under the sanitizers, their own bookkeeping.
FLOOD_RSS_LIMIT = 6 * FLOOD_BYTES + (768 if os.environ.get("HARNESS_SANITIZE") else 64) * 2**20

POSIX_BUILD = os.name == "posix" and not STREAM_HOOK_RACE.endswith(".exe")


def command_line_of(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().split(b"\0")
    except OSError:
        return []


def wait_for_tool_command(tmpdir, command, timeout=60):
    """Waits until a hostile_tool process of the run is running `command`."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for pid in processes_of(HOSTILE_TOOL, tmpdir):
            arguments = command_line_of(pid)
            if len(arguments) > 1 and arguments[1] == command.encode():
                return
        time.sleep(0.02)
    raise AssertionError(f"no hostile_tool {command} started within {timeout} s")


class Run:
    def __init__(self, status, stdout, stderr, peak_rss_bytes):
        self.status = status
        self.out = stdout.decode("utf-8", "replace")
        self.err = stderr.decode("utf-8", "replace")
        self.peak_rss_bytes = peak_rss_bytes


def run_check(program, tmpdir, env=None, as_nobody=False, timeout=300, while_running=None):
    """Runs `program` with TMPDIR=`tmpdir`; the peak RSS is that of the check process.
    `while_running`, when given, is called with the process once it has started."""
    environment = clean_environment(**(env or {}))
    environment["TMPDIR"] = tmpdir
    demote = {"user": NOBODY, "group": NOBODY, "extra_groups": []} if as_nobody else {}
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen([program], env=environment, stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=err, **demote)
        if while_running:
            while_running(process)
        deadline = time.monotonic() + timeout
        while True:
            pid, status, usage = os.wait4(process.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                process.kill()
                raise AssertionError(f"{program} still running after {timeout} s")
            time.sleep(0.05)
        process.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        return Run(process.returncode, out.read(), err.read(), usage.ru_maxrss * 1024)


@unittest.skipUnless(POSIX_BUILD, "the test-only builds and the demotion need a POSIX build")
class HostileSurroundings(unittest.TestCase):
    def new_tmpdir(self):
        tmpdir = tempfile.mkdtemp(prefix="e2e-hostile-")
        self.addCleanup(shutil.rmtree, tmpdir, True)
        return tmpdir

    def assert_failed_with(self, result, message):
        self.assertEqual(result.status, 101, result.out + result.err)
        self.assertEqual(result.err, "")
        self.assertEqual(normalise(result.out), failed(message))

    def assert_nothing_left(self, tmpdir, tool):
        self.assertEqual(sorted(os.listdir(tmpdir)), [])
        deadline = time.monotonic() + PROCESS_DEADLINE_SECONDS
        while processes_of(tool, tmpdir) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(processes_of(tool, tmpdir), [])
        self.assertEqual(sorted(os.listdir(tmpdir)), [])

    def test_missing_temporary_directory(self):
        parent = self.new_tmpdir()
        result = run_check(STREAM_HOOK_RACE, os.path.join(parent, "missing"))
        self.assert_failed_with(result, f"{GENERIC_ERROR}: {NOT_FOUND}")
        self.assertEqual(os.listdir(parent), [])

    def test_temporary_directory_that_is_not_writable(self):
        tmpdir = self.new_tmpdir()
        os.chmod(tmpdir, 0o555)
        # The superuser writes anywhere: the check then runs as nobody, to whom the directory
        # (0555, owned by the superuser) is read-only too.
        result = run_check(STREAM_HOOK_RACE, tmpdir, as_nobody=os.geteuid() == 0)
        self.assert_failed_with(result, f"{GENERIC_ERROR}: {PERMISSION_DENIED}")
        self.assertEqual(os.listdir(tmpdir), [])

    def test_tool_that_does_not_exist(self):
        tmpdir = self.new_tmpdir()
        result = run_check(MISSING_TOOL_CHECK, tmpdir)
        self.assert_failed_with(result, f"spawn failed: {NOT_FOUND}")
        # The sandbox home made before the spawn went with the failure.
        self.assertEqual(os.listdir(tmpdir), [])

    def test_tool_that_closes_its_input(self):
        # The payload holds a session id longer than the pipe's buffer and hook-check closes its
        # input without reading, so the write always meets a closed pipe.
        tmpdir = self.new_tmpdir()
        result = run_check(HOSTILE_TOOL_CHECK, tmpdir, env={"HOSTILE_TOOL_MODE": "closed-input"})
        self.assert_failed_with(result, f"{GENERIC_ERROR}: {BROKEN_PIPE}")
        self.assert_nothing_left(tmpdir, HOSTILE_TOOL)

    def test_session_id_with_a_double_quote_is_sent_unchanged(self):
        tmpdir = self.new_tmpdir()
        record = os.path.join(self.new_tmpdir(), "hook")
        result = run_check(HOSTILE_TOOL_CHECK, tmpdir,
                           env={"HOSTILE_TOOL_MODE": "quoted-session",
                                "HOSTILE_TOOL_RECORD": record})
        self.assertEqual(result.status, 0, result.out + result.err)
        self.assertIn(PASSED_LINE, result.out)
        with open(record + ".stdin", "rb") as f:
            self.assertEqual(f.read(), b'{"session_id":"ab"cd"}')
        with open(record + ".session", "rb") as f:
            self.assertEqual(f.read(), b'ab"cd')
        self.assert_nothing_left(tmpdir, HOSTILE_TOOL)

    def test_tool_that_never_ends_fails_the_check_naming_the_step_and_the_bound(self):
        for mode, step in (("hung-send", "send"), ("hung-hook-check", "hook-check"),
                           ("hung-stop", "stop")):
            with self.subTest(mode=mode):
                tmpdir = self.new_tmpdir()
                started = time.monotonic()
                result = run_check(HOSTILE_TOOL_CHECK, tmpdir, env={"HOSTILE_TOOL_MODE": mode})
                self.assert_failed_with(result, f"{step} did not end within {HOSTILE_BOUND}")
                self.assertLess(time.monotonic() - started, UNHELD_SECONDS)
                self.assertEqual(processes_of(HOSTILE_TOOL, tmpdir), [])
                self.assert_nothing_left(tmpdir, HOSTILE_TOOL)

    def test_background_processes_of_a_tool_do_not_hold_the_check_up(self):
        # A send, or a listener, whose background process keeps its output pipes open: once the
        # tool itself has ended, what it left running is ended with it.
        for mode in ("background-send", "listener-child"):
            with self.subTest(mode=mode):
                tmpdir = self.new_tmpdir()
                started = time.monotonic()
                result = run_check(HOSTILE_TOOL_CHECK, tmpdir, env={"HOSTILE_TOOL_MODE": mode})
                self.assertEqual(result.status, 0, result.out + result.err)
                self.assertIn(PASSED_LINE, result.out)
                self.assertLess(time.monotonic() - started, UNHELD_SECONDS)
                self.assertEqual(processes_of(HOSTILE_TOOL, tmpdir), [])
                self.assertEqual(sorted(os.listdir(tmpdir)), [])

    def test_send_output_held_by_an_escaped_process_names_it_at_the_bound(self):
        tmpdir = self.new_tmpdir()
        started = time.monotonic()
        result = run_check(HOSTILE_TOOL_CHECK, tmpdir,
                           env={"HOSTILE_TOOL_MODE": "escaped-send-child"})
        self.assertLess(time.monotonic() - started, UNHELD_SECONDS)
        self.assert_failed_with(result,
                                "send exited, but a process it started kept its output open")
        self.assert_nothing_left(tmpdir, HOSTILE_TOOL)

    def test_listener_output_held_by_an_escaped_process_fails_at_its_bound(self):
        tmpdir = self.new_tmpdir()
        started = time.monotonic()
        result = run_check(HOSTILE_TOOL_CHECK, tmpdir,
                           env={"HOSTILE_TOOL_MODE": "escaped-listener-child"})
        self.assertLess(time.monotonic() - started, UNHELD_SECONDS)
        self.assert_failed_with(
            result, f"listener output did not end within {HOSTILE_BOUND} of the listener's end")
        # The escaped process ends by itself once the sandbox home has gone.
        self.assert_nothing_left(tmpdir, HOSTILE_TOOL)

    def test_final_line_ending_in_a_carriage_return_keeps_it(self):
        tmpdir = self.new_tmpdir()
        result = run_check(HOSTILE_TOOL_CHECK, tmpdir,
                           env={"HOSTILE_TOOL_MODE": "final-carriage-return"})
        self.assertEqual(result.status, 101, result.out + result.err)
        self.assertRegex(result.out,
                         r'stream_count=1 hook_count=1 \(expected total=1\)\n'
                         r'stream stdout: "RACE_TOKEN_body_\d+_\d+\\r\\n"\n'
                         r'hook stdout: "RACE_TOKEN_body_\d+_\d+\\n"\n')
        self.assert_nothing_left(tmpdir, HOSTILE_TOOL)

    def test_termination_signal_kills_the_tools_and_removes_the_sandbox_home(self):
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=number.name):
                tmpdir = self.new_tmpdir()

                def interrupt(process):
                    wait_for_tool_command(tmpdir, "send")
                    process.send_signal(number)

                result = run_check(HOSTILE_TOOL_CHECK, tmpdir, timeout=UNHELD_SECONDS,
                                   env={"HOSTILE_TOOL_MODE": "hung-send"},
                                   while_running=interrupt)
                self.assertEqual(result.status, -number, result.out + result.err)
                # Killed and reaped before the check ended: nothing to wait for.
                self.assertEqual(processes_of(HOSTILE_TOOL, tmpdir), [])
                self.assertEqual(sorted(os.listdir(tmpdir)), [])

    def test_listener_writing_hundreds_of_megabytes(self):
        tmpdir = self.new_tmpdir()
        result = run_check(HOSTILE_TOOL_CHECK, tmpdir,
                           env={"HOSTILE_TOOL_MODE": "flood",
                                "HOSTILE_TOOL_FLOOD_BYTES": str(FLOOD_BYTES)},
                           timeout=540)
        self.assertEqual(result.status, 0, result.out[-2000:] + result.err[-2000:])
        self.assertIn(PASSED_LINE, result.out)
        self.assertLessEqual(result.peak_rss_bytes, FLOOD_RSS_LIMIT)
        self.assert_nothing_left(tmpdir, HOSTILE_TOOL)


if __name__ == "__main__":
    unittest.main()
