"""The Windows build beside the Linux build: the same command lines and environments give the
same standard output, standard error and exit status, byte for byte, once the differences that
belong to each system are normalised. Those are the only ones allowed:

- the program's path in the usage line (a drive path with backslashes under Wine);
- a source path in the JSON listing, written with the system's separator;
- the system's own number and sentence for an operating-system error;
- what varies between any two runs (times, thread ids, the race token, benchmark figures).

Then the cases a Windows user met: a non-ASCII log file name and state home, a test's own
prints with --nocapture, non-ASCII text on a console, and named backtrace frames.
"""

import os
import pty
import re
import subprocess
import tempfile
import unittest

import test_windows
from e2e_support import (E2E_PROGRAM, STREAM_HOOK_RACE, UNSTABLE, VELK, normalise, record_rerun,
                         run)
from test_windows import GATE, WINE, run_exe, windows_path, wine_fell_behind

SOURCE_ROOT = os.environ.get("SOURCE_ROOT", "")
# The Linux build to compare with; scripts/test builds it before the Windows one.
HOST_BIN = os.environ.get("HOST_BUILD_BIN",
                          os.path.join(SOURCE_ROOT, "build", "default", "bin"))
README_EXAMPLE = os.environ.get("README_EXAMPLE", "")
# Bounds each run on its own, so that one case that hangs fails alone.
RUN_SECONDS = 120


def host_program(windows_program):
    return os.path.join(HOST_BIN, os.path.basename(windows_program)[:-len(".exe")])


def setUpModule():
    test_windows.setUpModule()
    if not os.path.exists(host_program(STREAM_HOOK_RACE)):
        raise unittest.SkipTest(f"needs the Linux build's executables in {HOST_BIN}")


def tearDownModule():
    test_windows.tearDownModule()


def comparable(text, program_path):
    text = normalise(text)
    text = re.sub(r"RACE_TOKEN_body_\d+_\d+", "{token}", text)
    text = text.replace(program_path, "{program}")
    text = re.sub(r'("source_path": ")([^"]*)"',
                  lambda m: m.group(1) + m.group(2).replace("\\\\", "/") + '"', text)
    text = re.sub(r"bench: +[\d,.]+ ns/iter \(\+/- [\d,.]+\)", "bench: {figures}", text)
    return re.sub(r'Os \{ code: \d+, kind: (\w+), message: "[^"\n]*"',
                  r'Os { code: {code}, kind: \1, message: "{os message}"', text)


# (program, arguments, environment). Each is run by both builds.
R, E, S = README_EXAMPLE, E2E_PROGRAM, STREAM_HOOK_RACE
ONE = ["--test-threads", "1"]
CASES = [
    (R, ONE, {}), (R, ["-q", *ONE], {}), (R, ["--format", "terse", *ONE], {}),
    (R, ["--list"], {}), (R, ["--list", "--format", "terse"], {}), (R, ["--list", "--ignored"], {}),
    (R, ["--list", "--format", "json", *UNSTABLE], GATE), (R, ["--help"], {}), (R, ["-h"], {}),
    (R, ["--bogus"], {}), (R, ["--é"], {}), (R, ["-Z", "bogus"], {}),
    (R, ["--format", "xml"], {}), (R, ["--format", "json"], {}),
    (R, ["--format", "json", *UNSTABLE, *ONE], GATE), (R, ["--format", "junit", *UNSTABLE, *ONE], GATE),
    (R, ["--test-threads", "0"], {}), (R, ["--color", "sometimes"], {}),
    (R, ["--color", "never", *ONE], {}), (R, ["adds", "--exact"], {}),
    (R, ["adds_two_numbers", "--exact"], {}), (R, ["--skip", "wrong", *ONE], {}),
    (R, ["--include-ignored", *ONE], {}), (R, ["--ignored"], {}), (R, ["--bench"], {}),
    (R, ["--show-output", *ONE], {}), (R, ["--nocapture", *ONE], {}),
    (R, ["--shuffle-seed", "7", *UNSTABLE, *ONE], GATE), (R, ["--shuffle", *ONE], {}),
    (R, ["--report-time", *UNSTABLE, *ONE], GATE), (R, ["--exclude-should-panic", *ONE], {}),
    (R, ["--include-ignored", "--ignored"], {}), (R, ["--list", "--bench"], {}),
    (R, ["wrong_on_purpose", "--exact", "--format", "terse"], {}),
    (R, [], {"HARNESS_TEST_THREADS": "1"}), (R, [], {"HARNESS_TEST_THREADS": "zero"}),
    (R, [], {"HARNESS_SHUFFLE": "1", "HARNESS_SHUFFLE_SEED": "3", "HARNESS_TEST_THREADS": "1"}),
    (R, ONE, {"HARNESS_SHUFFLE_SEED": "nope"}), (R, ONE, {"HARNESS_NOCAPTURE": "1"}),
    (R, ONE, {"HARNESS_BACKTRACE": "0"}), (R, ["--list"], {"HARNESS_MIN_STACK": "4194304"}),
    (R, ["--exact", *ONE], {}), (R, ["--list", "--exact", "adds"], {}), (R, ["--", "--list"], {}),
    (E, ["--list"], {}), (E, ["--list", "--format", "json", *UNSTABLE], GATE),
    (E, ["fail_panic", "--exact"], {}), (E, ["fail_assert_eq", "--exact"], {}),
    (E, ["fail_prints_then_panics", "--exact"], {}),
    (E, ["fail_should_panic_but_returns", "--exact"], {}),
    (E, ["fail_should_panic_message_missing", "--exact"], {}),
    (E, ["fail_should_panic_non_text", "--exact"], {}),
    (E, ["fail_throws_runtime_error", "--exact"], {}),
    (E, ["pass_prints", "--exact", "--show-output"], {}),
    (E, ["pass_prints", "--exact", "--nocapture"], {}),
    (E, ["fail_prints_then_panics", "--exact", "--nocapture"], {}),
    (E, ["pass_spawned_thread_prints", "--exact"], {}), (E, ["ignored", "--ignored", *ONE], {}),
    (E, ["pass_", *ONE], {}), (E, ["fail_", "--format", "terse", *ONE], {}),
    (E, ["fail_", "--format", "json", *UNSTABLE, *ONE], GATE),
    (E, ["fail_", "--format", "junit", *UNSTABLE, *ONE], GATE),
    (E, ["pass_should_panic", "--exact", "-q"], {}), (E, ["nested::in_module", "--exact"], {}),
    (S, [], {}), (S, ["--list"], {}), (S, ["--list", "--format", "json", *UNSTABLE], GATE),
    (S, [], {"VELK_FAULT": "duplicate"}), (S, [], {"VELK_FAULT": "drop"}),
    (S, [], {"VELK_FAULT": "stream-twice"}), (S, [], {"VELK_FAULT": "crlf"}),
    (S, [], {"VELK_FAULT": "invalid-utf8"}), (S, ["--format", "terse"], {}),
    (S, [], {"VELK_FAULT": "bogus"}),
]
# Not here: the faults that make the check panic while the stand-in still listens (send-fails,
# no-info). test_windows.py runs them on their own, with its check that nothing outlives them.


def run_exe_once_more_if_wine_fell_behind(program, args, env, expected_status):
    """A run that ends otherwise than on Linux for one of Wine's causes, which its output
    shows (test_windows.py), is tried once more; a race check meant to pass also for a listener
    that Wine started late."""
    windows = run_exe(program, args, env, timeout=RUN_SECONDS)
    if windows.status != expected_status:
        cause = wine_fell_behind(
            windows, listener_started_late=program == STREAM_HOOK_RACE and expected_status == 0)
        if cause:
            record_rerun(cause, windows.out + windows.err)
            windows = run_exe(program, args, env, timeout=RUN_SECONDS)
    return windows


class LinuxAndWindowsAgree(unittest.TestCase):
    def test_same_bytes_after_the_documented_differences(self):
        self.assertGreaterEqual(len(CASES), 60)
        with tempfile.TemporaryDirectory(prefix="parity-") as cwd:
            for program, args, env in CASES:
                with self.subTest(program=os.path.basename(program), args=args, env=env):
                    host = host_program(program)
                    linux = run(host, args, env, cwd=cwd, timeout=RUN_SECONDS)
                    windows = run_exe_once_more_if_wine_fell_behind(program, args, env, linux.status)
                    self.assertEqual(windows.status, linux.status, windows.out + windows.err)
                    for linux_text, windows_text in ((linux.out, windows.out),
                                                     (linux.err, windows.err)):
                        self.assertEqual(comparable(windows_text, windows_path(program)),
                                         comparable(linux_text, host))


class WindowsUserCases(unittest.TestCase):
    def test_log_file_with_a_non_ascii_name_is_made_under_that_name(self):
        with tempfile.TemporaryDirectory(prefix="logfile-") as folder:
            name = "é ü ✓.log"
            result = run_exe(README_EXAMPLE,
                             ["--list", "--logfile", windows_path(os.path.join(folder, name))])
            self.assertEqual(result.status, 0, result.err)
            self.assertEqual(os.listdir(folder), [name])

    def test_stand_in_finds_a_state_home_whose_path_is_not_ascii(self):
        # A user's temporary folder, where the check makes the stand-in's home, may hold any
        # character; the ANSI code page spells few of them.
        with tempfile.TemporaryDirectory(prefix="home-") as folder:
            home = os.path.join(folder, "é ✓ Ж")
            os.makedirs(os.path.join(home, "velkery", "agent"))
            completed = subprocess.run(
                [WINE, VELK, "send", "agent", "sender"], input=b"hello\n",
                env=test_windows.wine_environment({"HBX_HOME": windows_path(home)}),
                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=RUN_SECONDS)
            self.assertEqual((completed.returncode, completed.stderr), (0, b""))
            stored = [name for _, _, names in os.walk(os.path.join(home, "velkery", "agent"))
                      for name in names]
            self.assertGreater(len(stored), 0)

    def test_a_tests_own_prints_keep_their_line_feeds_without_capture(self):
        result = run_exe(E2E_PROGRAM, ["pass_prints", "--exact", "--nocapture"])
        self.assertEqual(result.status, 0, result.err)
        self.assertIn(b"\nstdout line of a passing test\ntest pass_prints ... ok\n", result.stdout)
        self.assertEqual(result.stderr, b"stderr line of a passing test\n")

    def test_console_shows_non_ascii_text_as_its_characters(self):
        # A terminal as standard output: Wine gives the program a console on it, and writes
        # what the program shows there in the terminal's UTF-8.
        primary, secondary = pty.openpty()
        with subprocess.Popen([WINE, README_EXAMPLE, "--é ✓"], stdin=secondary, stdout=secondary,
                              stderr=secondary, env=test_windows.wine_environment({})) as child:
            os.close(secondary)
            shown = b""
            while True:
                try:
                    piece = os.read(primary, 4096)
                except OSError:  # the terminal's other end closed with the program
                    break
                if not piece:
                    break
                shown += piece
            os.close(primary)
            self.assertEqual(child.wait(timeout=RUN_SECONDS), 101)
        self.assertIn("error: Unrecognized option: 'é ✓'", shown.decode("utf-8", "replace"))

    def test_backtrace_names_and_trims_frames_as_on_linux(self):
        args, env = ["fail_panic", "--exact"], {"HARNESS_BACKTRACE": "1"}
        result = run_exe(E2E_PROGRAM, args, env)
        self.assertEqual(result.status, 101, result.err)
        self.assertIn("stack backtrace:\n"
                      "   0: (anonymous namespace)::harness_test_fail_panic_1::harness_test_fn_fail_panic()\n"
                      "             at tests/e2e/program.cpp:17\n"
                      "note: frames of the panic machinery and the runner are left out;",
                      result.out)
        host = run(host_program(E2E_PROGRAM), args, env)
        trace = re.compile(r"stack backtrace:\n.*?\nnote: ", re.S)
        self.assertEqual(trace.search(result.out)[0], trace.search(host.out)[0])
        full = run_exe(E2E_PROGRAM, args, {"HARNESS_BACKTRACE": "full"})
        frames = re.findall(r"^ *\d+: (.*)$", full.out, re.MULTILINE)
        self.assertIn("harness::capture_backtrace()", frames)
        self.assertTrue(any(f.startswith("harness::call_test_function(") for f in frames), frames)

if __name__ == "__main__":
    unittest.main()
