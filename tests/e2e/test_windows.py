"""The Windows executables, run under Wine: the race check against the Windows stand-in, the
listing, the usage text, command-line errors, and passing and failing runs in every format.

Wine runs in a private prefix under the build directory, created once; its own diagnostics are
turned off through its settings (WINEDEBUG), never by editing what the programs print, so
standard output and standard error are compared byte for byte.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import unittest.mock

from e2e_support import (E2E_PROGRAM, HARNESS_VARIABLES, STREAM_HOOK_RACE,
                         STREAM_HOOK_RACE_SWEEP, UNSTABLE,
                         format_choices, normalise, record_rerun, report_styles,
                         windows_programs_in)
from test_fatal_ends import ReportChecks, running_tests
from test_hostile_tests import CLOSED_LINE, check_whole_report
from test_race_sweep import table_rows

BUILD_DIR = os.environ.get("BUILD_DIR", "")
OVERFLOW_PROGRAM = os.environ.get("OVERFLOW_PROGRAM", "")
MISBEHAVING_PROGRAM = os.environ.get("MISBEHAVING_PROGRAM", "")
WRITING_TESTS_PROGRAM = os.environ.get("WRITING_TESTS_PROGRAM", "")
# Built beside the misbehaving program.
HOSTILE_WINDOWS_PROGRAM = os.path.join(os.path.dirname(MISBEHAVING_PROGRAM),
                                       "hostile_windows_program.exe")
# A process the system ended for a stack overflow exits with the exception's code; Wine gives
# its host process the low byte of it.
STACK_OVERFLOW_STATUS = 0xC00000FD & 0xFF


def installed(path, name):
    return path if os.path.exists(path) else (shutil.which(name) or path)


WINE = installed("/usr/lib/wine/wine64", "wine64")
WINESERVER = installed("/usr/lib/wine/wineserver64", "wineserver")
PREFIX = os.path.join(BUILD_DIR, "wine-prefix")
GATE = {"HARNESS_BOOTSTRAP": "1"}
NAME = "stream_and_hook_check_deliver_exactly_once"
# The prefix's server ends a few seconds after its last process; leftovers are ended first.
WINESERVER_DEADLINE_SECONDS = 120
# How long a program of the project may take to end after the program that started it has.
LEFTOVER_DEADLINE_SECONDS = 10
# A run of one program; far above its normal time, far below the CTest limit.
RUN_DEADLINE_SECONDS = 120
PROGRAMS = ("velk.exe", "stream_hook_race.exe", "e2e_program.exe", "overflow_program.exe")

PASS_SUMMARY = ("\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out;"
                " finished in {seconds}s\n\n")
PASSED = f"\nrunning 1 test\ntest {NAME} ... ok\n" + PASS_SUMMARY


def windows_path(path):
    """The path as a program under Wine sees it: drive Z: is the host's root."""
    return "Z:" + path.replace("/", "\\")


def wine_environment(env):
    environment = {k: v for k, v in os.environ.items() if k not in HARNESS_VARIABLES}
    environment.update({"WINEPREFIX": PREFIX, "WINEDEBUG": "-all",
                        # No installer dialogs for components these programs never use.
                        "WINEDLLOVERRIDES": "mscoree,mshtml="})
    environment.update(env or {})
    return environment


# Wine's own report of a thread whose line to the Wine server broke while its process ended,
# which WINEDEBUG does not silence; on a loaded machine it is cut off after its prefix at times.
WINE_CLIENT_ERROR = re.compile(rb"wine client error:[0-9a-f]+: [^\n]*\n?")


class Completed:
    def __init__(self, completed):
        self.status = completed.returncode
        self.stdout = completed.stdout
        self.stderr = WINE_CLIENT_ERROR.sub(b"", completed.stderr)
        self.wine_client_errors = WINE_CLIENT_ERROR.findall(completed.stderr)
        self.out = completed.stdout.decode("utf-8", "replace")
        self.err = self.stderr.decode("utf-8", "replace")


def run_exe(program, args=(), env=None, timeout=RUN_DEADLINE_SECONDS):
    completed = subprocess.run([WINE, program, *args], env=wine_environment(env),
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=timeout)
    return Completed(completed)


# What the race check says when the listener's info file was not there after 500 ms: under
# Wine, on a loaded machine, a listener that Wine started late.
LATE_LISTENER = "info.json missing: "
# The status that Wine's client gives the process it ends after its line to the Wine server
# broke; the project's programs never end with it.
WINE_CLIENT_STATUS = 1


def wine_fell_behind(result, listener_started_late=False):
    """The cause, as the run's output shows it, why a run that ended wrong is Wine's doing
    rather than the program's; None when the output shows none. Wine's client writes
    "wine client error" when its line to the Wine server broke; with `listener_started_late`,
    a race check that is meant to pass and says LATE_LISTENER had its listener started late."""
    if result.wine_client_errors:
        return f"Wine's client broke its line to the Wine server ({result.wine_client_errors})"
    if listener_started_late and LATE_LISTENER in result.out:
        return "Wine started the listener too late for its 500 ms"
    return None


def run_with_reruns(program, args, env, runs, rerun_because):
    """Runs `program` up to `runs` times, while `rerun_because(result)` names a cause (not
    None) that the last run's output shows for not being the one to judge; each rerun is shown
    on standard error and counted."""
    result = run_exe(program, args, env)
    for _ in range(2, runs + 1):
        cause = rerun_because(result)
        if cause is None:
            break
        record_rerun(cause, result.out + result.err)
        result = run_exe(program, args, env)
    return result


PASSING_CHECK_ATTEMPTS = 3


def run_passing_check(args=(), env=None):
    """A run of the race check that is meant to pass. Its fixed windows (the listener's 500 ms
    to write its info file) are close to what a loaded machine gives a program that Wine
    starts; so a run that failed for one of Wine's causes is tried again, up to three runs in
    all. Any other failure, a fault of the check or of the stand-in, fails at once."""
    return run_with_reruns(
        STREAM_HOOK_RACE, args, env, PASSING_CHECK_ATTEMPTS,
        lambda result: wine_fell_behind(result, listener_started_late=True)
        if result.status else None)


def run_ending_itself(program, args, env):
    """A run of a program that ends its own process (TerminateProcess, with the status of its
    fatal end). Beside a heavy load Wine has at times ended such a run with its client's status
    instead, after writing its client error; that run is tried once more. An end of the
    program's own that is wrong fails at once."""
    return run_with_reruns(
        program, args, env, 2,
        lambda result: wine_fell_behind(result) if result.status == WINE_CLIENT_STATUS else None)


def wait_for_prefix_to_empty():
    """Returns once every process of the prefix has ended and its server has stopped."""
    subprocess.run([WINESERVER, "-w"], env=wine_environment({}),
                   timeout=WINESERVER_DEADLINE_SECONDS, check=True)


def programs_in_prefix():
    """(pid, program) of the project's programs that run in the prefix, as host processes."""
    return windows_programs_in(PREFIX, PROGRAMS)


def end_leftovers():
    """Waits a short while for the project's programs to end; ends and names those that do not."""
    deadline = time.monotonic() + LEFTOVER_DEADLINE_SECONDS
    while programs_in_prefix() and time.monotonic() < deadline:
        time.sleep(0.05)
    leftovers = programs_in_prefix()
    for pid, _ in leftovers:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    return [f"{name} (pid {pid})" for pid, name in leftovers]


def setUpModule():
    # A failure under Wine is hard to bring back on another machine: it shows its whole diff.
    unittest.TestCase.maxDiff = None
    if not STREAM_HOOK_RACE.endswith(".exe") or not os.path.exists(WINE):
        raise unittest.SkipTest("needs the Windows executables and Wine")
    if not os.path.isdir(PREFIX):
        subprocess.run([WINE, "wineboot", "--init"], env=wine_environment({}),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                       timeout=600)
    wait_for_prefix_to_empty()
    # The prefix outlives a run: a run that was killed could not remove its sandbox homes.
    for leftover in temp_entries():
        shutil.rmtree(leftover, ignore_errors=True)


def tearDownModule():
    wait_for_prefix_to_empty()


def temp_entries():
    """What the programs left in the prefix's temporary directory."""
    found = []
    for root, _, _ in os.walk(os.path.join(PREFIX, "drive_c", "users")):
        if os.path.basename(root) == "Temp":
            found += [os.path.join(root, entry) for entry in os.listdir(root)
                      if entry.startswith("stream_hook_race")]
    return found


def with_token(text):
    return re.sub(r"RACE_TOKEN_body_\d+_\d+", "{token}", text)


def failed_check(message):
    return (f"\nrunning 1 test\ntest {NAME} ... FAILED\n"
            "\nfailures:\n\n"
            f"---- {NAME} stdout ----\n"
            f"\nthread '{NAME}' ({{tid}}) panicked at {{location}}:\n{message}\n"
            "note: run with `HARNESS_BACKTRACE=1` environment variable to display a backtrace\n"
            "\n\nfailures:\n"
            f"    {NAME}\n"
            "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out;"
            " finished in {seconds}s\n\n")


class RaceCheckUnderWine(unittest.TestCase):
    def check(self, fault, status):
        env = {"VELK_FAULT": fault} if fault else {}
        result = run_passing_check(env=env) if status == 0 else run_exe(STREAM_HOOK_RACE, env=env)
        self.assertEqual(result.status, status, result.out + result.err)
        self.assertEqual(result.stderr, b"")
        # No stand-in outlives the check, and its sandbox home is gone. A leftover fails this
        # case at once, by name, and is ended so that the next case starts clean.
        leftovers = end_leftovers()
        left_files = temp_entries()
        for leftover in left_files:
            shutil.rmtree(leftover, ignore_errors=True)
        self.assertEqual(leftovers, [])
        self.assertEqual(left_files, [])
        return result

    def test_correct_stand_in_passes(self):
        result = self.check(None, 0)
        self.assertEqual(normalise(result.out), PASSED)
        self.assertNotIn(b"\r", result.stdout)

    def test_passing_fault_modes(self):
        # flood fills both pipes of a child at once; ignore-stop leaves a listener that must be
        # terminated after the poll window.
        for fault in ("crlf", "flood", "ignore-stop"):
            with self.subTest(fault=fault):
                self.assertEqual(normalise(self.check(fault, 0).out), PASSED)

    def test_token_on_both_paths_fails_and_names_a_unique_token(self):
        before = time.time_ns()
        result = self.check("duplicate", 101)
        after = time.time_ns()
        # The stand-in ends its lines with LF alone on Windows too.
        self.assertEqual(with_token(normalise(result.out)), failed_check(
            "assertion `left == right` failed: exactly-once invariant violated:"
            " stream_count=1 hook_count=1 (expected total=1)\n"
            'stream stdout: "{token}\\n"\n'
            'hook stdout: "{token}\\n"\n'
            "  left: 2\n"
            " right: 1"))
        tokens = set(re.findall(r"RACE_TOKEN_body_(\d+)_(\d+)", result.out))
        self.assertEqual(len(tokens), 1, result.out)
        _, nanos = tokens.pop()
        # The system clock counts 100-ns intervals since 1601; the name counts since 1970.
        self.assertEqual(int(nanos) % 100, 0)
        self.assertLessEqual(before - 100, int(nanos))
        self.assertLessEqual(int(nanos), after)

    def test_failing_send_shows_its_standard_error(self):
        result = self.check("send-fails", 101)
        self.assertEqual(normalise(result.out), failed_check(
            "assertion `left == right` failed: send must exit 0; stderr: "
            "velk: send failed: injected fault send-fails\n\n"
            "  left: 3\n"
            " right: 0"))

    def start_check_with_a_lasting_listener(self):
        """A check whose listener runs for the whole stop window (ignore-stop), once the listener
        runs; and the programs of the prefix then."""
        process = subprocess.Popen([WINE, STREAM_HOOK_RACE],
                                   env=wine_environment({"VELK_FAULT": "ignore-stop"}),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.addCleanup(process.wait)
        deadline = time.monotonic() + RUN_DEADLINE_SECONDS
        while time.monotonic() < deadline:
            running = programs_in_prefix()
            if "velk.exe" in {name for _, name in running}:
                break
            time.sleep(0.05)
        self.assertIn("velk.exe", {name for _, name in running})
        return process, running

    def test_tools_end_with_the_check_however_it_ends(self):
        # The check is killed while its listener runs, before it can stop anything itself.
        _, running = self.start_check_with_a_lasting_listener()
        for pid, name in running:
            if name == "stream_hook_race.exe":
                os.kill(pid, signal.SIGKILL)
        self.assertEqual(end_leftovers(), [])
        # A killed check cannot remove its sandbox home.
        for leftover in temp_entries():
            shutil.rmtree(leftover, ignore_errors=True)

    def test_the_next_check_removes_the_home_of_a_check_ended_by_taskkill(self):
        process, _ = self.start_check_with_a_lasting_listener()
        subprocess.run([WINE, "taskkill", "/f", "/im", "stream_hook_race.exe"],
                       env=wine_environment({}), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=RUN_DEADLINE_SECONDS, check=True)
        process.wait(RUN_DEADLINE_SECONDS)
        self.assertEqual(end_leftovers(), [])
        self.assertEqual(len(temp_entries()), 1, "a check ended by force leaves its home")
        self.check(None, 0)

    def test_missing_file_is_the_systems_not_found_error(self):
        result = self.check("no-info", 101)
        # The description is the system's own sentence, which differs between systems.
        message = re.search(
            r'info\.json missing: Os \{ code: 2, kind: NotFound, message: "[^"\n]+" \}\n', result.out)
        self.assertIsNotNone(message, result.out)


class CommandLineUnderWine(unittest.TestCase):
    def test_listing(self):
        result = run_exe(STREAM_HOOK_RACE, ["--list"])
        self.assertEqual((result.status, result.stderr), (0, b""))
        self.assertEqual(result.stdout, f"{NAME}: test\n\n1 test, 0 benchmarks\n".encode())
        terse = run_exe(STREAM_HOOK_RACE, ["--list", "--format", "terse"])
        self.assertEqual(terse.stdout, f"{NAME}: test\n".encode())

    def test_json_listing_names_the_source_with_a_backslash(self):
        result = run_exe(STREAM_HOOK_RACE, ["--list", "--format", "json", *UNSTABLE], GATE)
        self.assertEqual((result.status, result.stderr), (0, b""))
        discovered = json.loads(result.out.splitlines()[1])
        self.assertEqual(discovered["source_path"], "tests\\stream_hook_race.cpp")
        self.assertIn(b'"source_path": "tests\\\\stream_hook_race.cpp"', result.stdout)

    def test_a_users_listing_writes_its_sources_with_a_backslash_too(self):
        # The compiler names the file with forward slashes; the listing uses the system's own.
        result = run_exe(E2E_PROGRAM, ["--list", "--format", "json", *UNSTABLE], GATE)
        self.assertEqual((result.status, result.stderr), (0, b""))
        paths = {json.loads(line).get("source_path") for line in result.out.splitlines()[1:-1]}
        self.assertEqual(paths, {"tests\\e2e\\program.cpp"})

    def test_usage_text_shows_the_program_as_started(self):
        result = run_exe(STREAM_HOOK_RACE, ["--help"])
        self.assertEqual((result.status, result.stderr), (0, b""))
        self.assertTrue(result.out.startswith(
            f"Usage: {windows_path(STREAM_HOOK_RACE)} [OPTIONS] [FILTERS...]\n\nOptions:\n"),
            result.out[:200])
        self.assertTrue(result.out.endswith("these tests.\n"))
        self.assertNotIn(b"\r", result.stdout)

    def test_errors(self):
        choices = format_choices(report_styles(run_exe(STREAM_HOOK_RACE, ["--help"]).out))
        cases = [
            (["--bogus"], {}, "Unrecognized option: 'bogus'"),
            (["--format", "xml"], {}, f"argument for --format must be {choices} (was xml)"),
            (["--test-threads", "0"], {}, "argument for --test-threads must not be 0"),
            (["-Z", "unstable-options"], {},
             "the option `Z` is only accepted on the nightly compiler"),
            (["--color", "sometimes"], {},
             "argument for --color must be auto, always, or never (was sometimes)"),
        ]
        for args, env, message in cases:
            with self.subTest(args=args):
                result = run_exe(STREAM_HOOK_RACE, args, env)
                self.assertEqual((result.status, result.stdout, result.stderr),
                                 (101, b"", f"error: {message}\n".encode()))

    def test_arguments_reach_the_harness_as_exact_utf8_text(self):
        # main's arguments are in the ANSI code page, where these characters have no form.
        choices = format_choices(report_styles(run_exe(STREAM_HOOK_RACE, ["--help"]).out))
        result = run_exe(STREAM_HOOK_RACE, ["--format", "caf\u00e9\u4e2d\U0001F600"])
        self.assertEqual((result.status, result.stderr), (101, (
            f"error: argument for --format must be {choices} "
            "(was caf\u00e9\u4e2d\U0001F600)\n").encode()))

    def test_a_main_of_its_own_takes_its_flag_and_hands_on_the_rest(self):
        result = run_exe(WRITING_TESTS_PROGRAM, ["--marker", "seen", "--exact",
                                                 "uses_its_own_flag", "compares_everyday_values"])
        self.assertEqual(result.status, 0, result.out)
        self.assertIn("2 passed", result.out)
        self.assertIn("static destructor ran", result.err)

    def test_arguments_with_spaces_and_quotes_reach_the_program_whole(self):
        # A filter that matches nothing, written back in the summary's count only; an argument
        # the child's parser split or joined would filter differently or be an error.
        result = run_exe(STREAM_HOOK_RACE, ['no "such" test', "--exact"])
        self.assertEqual(result.status, 0, result.err)
        self.assertIn("1 filtered out", result.out)


FAIL_PANIC_REPORT = (
    "\nthread 'fail_panic' ({tid}) panicked at {location}:\n"
    "this test fails on purpose\n"
    "note: run with `HARNESS_BACKTRACE=1` environment variable to display a backtrace\n")


class FormatsUnderWine(unittest.TestCase):
    """A passing run of the race check and a failing run of the end-to-end program in each
    format; the failing one selects one test that panics."""

    FAIL = ["fail_panic", "--exact"]

    def run_ok(self, args, env=None):
        result = run_passing_check(args, env)
        self.assertEqual((result.status, result.stderr), (0, b""), result.out)
        return result

    def run_failing(self, args, env=None):
        result = run_exe(E2E_PROGRAM, [*self.FAIL, *args], env)
        self.assertEqual((result.status, result.stderr), (101, b""), result.out)
        return result

    def test_pretty(self):
        self.assertEqual(normalise(self.run_ok([]).out), PASSED)
        self.assertEqual(
            normalise(self.run_failing([]).out),
            "\nrunning 1 test\ntest fail_panic ... FAILED\n"
            "\nfailures:\n\n---- fail_panic stdout ----\n" + FAIL_PANIC_REPORT +
            "\n\nfailures:\n    fail_panic\n"
            "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 19 filtered out;"
            " finished in {seconds}s\n\n")

    def test_terse(self):
        self.assertEqual(normalise(self.run_ok(["-q"]).out), "\nrunning 1 test\n." + PASS_SUMMARY)
        self.assertEqual(
            normalise(self.run_failing(["--format", "terse"]).out),
            "\nrunning 1 test\nfail_panic --- FAILED\n"
            "\nfailures:\n\n---- fail_panic stdout ----\n" + FAIL_PANIC_REPORT +
            "\n\nfailures:\n    fail_panic\n"
            "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 19 filtered out;"
            " finished in {seconds}s\n\n")

    def test_json(self):
        passed = self.run_ok([*UNSTABLE, "--format", "json"], GATE)
        self.assertEqual(normalise(passed.out).splitlines(keepends=True), [
            '{ "type": "suite", "event": "started", "test_count": 1 }\n',
            f'{{ "type": "test", "event": "started", "name": "{NAME}" }}\n',
            f'{{ "type": "test", "name": "{NAME}", "event": "ok" }}\n',
            '{ "type": "suite", "event": "ok", "passed": 1, "failed": 0, "ignored": 0,'
            ' "measured": 0, "filtered_out": 0, "exec_time": {seconds} }\n',
        ])
        failed = self.run_failing([*UNSTABLE, "--format", "json"], GATE)
        events = [json.loads(line) for line in failed.out.splitlines()]
        self.assertEqual([e["event"] for e in events], ["started", "started", "failed", "failed"])
        self.assertEqual(normalise(events[2]["stdout"]), FAIL_PANIC_REPORT)

    def test_junit(self):
        passed = self.run_ok([*UNSTABLE, "--format", "junit"], GATE)
        self.assertEqual(
            passed.out,
            '<?xml version="1.0" encoding="UTF-8"?><testsuites><testsuite name="test"'
            ' package="test" id="0" errors="0" failures="0" tests="1" skipped="0" >'
            f'<testcase classname="integration" name="{NAME}" time="0"/>'
            '<system-out/><system-err/></testsuite></testsuites>\n')
        failed = self.run_failing([*UNSTABLE, "--format", "junit"], GATE)
        self.assertEqual(failed.out.count("\n"), 1)
        self.assertIn('<testcase classname="tests" name="fail_panic" time="0">'
                      '<failure type="assert"/>', failed.out)
        self.assertIn('failures="1" tests="1" skipped="0" >', failed.out)


class BacktraceUnderWine(unittest.TestCase):
    def test_frames_are_numbered_and_named_or_shown_by_address(self):
        result = run_exe(E2E_PROGRAM, ["fail_panic", "--exact"], {"HARNESS_BACKTRACE": "full"})
        self.assertEqual(result.status, 101, result.err)
        frames = re.findall(r"^ *(\d+): (.*)$", result.out, re.MULTILINE)
        self.assertGreater(len(frames), 0, result.out)
        self.assertEqual([int(number) for number, _ in frames], list(range(len(frames))))
        # Frames outside the executable's debug information (the system's) show an address.
        for _, function in frames:
            self.assertRegex(function, r"^(0x[0-9a-f]+|[^ ].*)$")
        self.assertTrue(any(function.endswith("::harness_test_fn_fail_panic()")
                            for _, function in frames), frames)


class StackOverflowUnderWine(unittest.TestCase):
    def test_report_names_the_thread_and_the_process_ends_by_the_exception(self):
        result = run_exe(OVERFLOW_PROGRAM, ["--test-threads", "1"])
        self.assertEqual(result.status, STACK_OVERFLOW_STATUS, result.out + result.err)
        self.assertRegex(result.err,
                         r"^\nthread 'overflows_its_stack' \(\d+\) has overflowed its stack\n$")
        self.assertNotIn("test result", result.out)

    def test_min_stack_sets_the_test_threads_stack_reservation(self):
        # The test needs 3 MiB of stack: more than the default 2 MiB, less than the 16 asked.
        enough = run_exe(E2E_PROGRAM, ["stack_hungry", "--exact"],
                         {"HARNESS_MIN_STACK": "16777216"})
        self.assertEqual((enough.status, enough.stderr), (0, b""), enough.out)
        self.assertIn("test stack_hungry ... ok\n", enough.out)
        default = run_exe(E2E_PROGRAM, ["stack_hungry", "--exact"])
        self.assertEqual(default.status, STACK_OVERFLOW_STATUS, default.out)
        self.assertRegex(default.err, r"^\nthread 'stack_hungry' \(\d+\) has overflowed its stack\n$")


class FatalEndsUnderWine(ReportChecks):
    """An access violation, abort() and exit() among running tests: the report is whole in every
    format and the process ends with its own status (Wine gives the low byte of an exception's
    code), never killed by Wine for being slow to end."""

    def test_access_violation_abort_and_exit_in_every_format(self):
        cases = (("null-dereference", 0xC0000005 & 0xFF,
                  "fatal signal EXCEPTION_ACCESS_VIOLATION"),
                 ("abort", 3, "fatal signal SIGABRT"), ("exit", 101, "process exit"))
        names = ["a_passes_first", "misbehaves", "waits_for_the_misbehaving_test"]
        styles = report_styles(run_exe(MISBEHAVING_PROGRAM, ["--help"]).out)
        for misbehaviour, status, reason in cases:
            for fmt in styles:
                with self.subTest(misbehaviour=misbehaviour, fmt=fmt):
                    result = run_ending_itself(MISBEHAVING_PROGRAM,
                                               [*UNSTABLE, "--format", fmt, "--test-threads",
                                                "3", "--exact", *names],
                                               {**GATE, "MISBEHAVIOUR": misbehaviour,
                                                "WAIT_FOR_WAITER": "1"})
                    self.assertEqual(result.status, status, result.out + result.err)
                    self.check_standard_error(result.err, reason, names[1:])
                    running = running_tests(result.err)
                    self.check_report(fmt, result.out, reason, failed=running,
                                      passed=[n for n in names if n not in running])

    def test_output_past_the_capture_leaves_the_document_whole(self):
        for fmt in ("json", "junit"):
            with self.subTest(fmt=fmt):
                result = run_exe(MISBEHAVING_PROGRAM,
                                 [*UNSTABLE, "--format", fmt, "--exact", "misbehaves"],
                                 {**GATE, "MISBEHAVIOUR": "stray-output"})
                self.assertEqual(result.status, 0, result.err)
                for line in ("printf output", "plain thread output", "child process output"):
                    self.assertIn(line, result.err)
                    self.assertNotIn(line, result.out)
                self.check_report(fmt, result.out, "", failed=[], passed=["misbehaves"])


class ReportHandleUnderWine(unittest.TestCase):
    """A test that puts a file of its own in standard output's place, closing the original
    handle before or after: the report writes nothing into that file, and the run fails with
    one line. A document is written to a private copy of the handle that no test has, and stays
    whole."""

    OWN_LINE = "the test's own line\n"
    TESTS = ("replaces_standard_output", "closes_standard_output_then_opens_a_file")

    def run_hostile(self, fmt, test_name, home):
        own_file = os.path.join(home, "own.log")
        result = run_exe(HOSTILE_WINDOWS_PROGRAM,
                         [*UNSTABLE, "--format", fmt, "--exact", test_name],
                         {**GATE, "HOSTILE_FILE": windows_path(own_file)})
        with open(own_file) as file:
            self.assertEqual(file.read(), self.OWN_LINE)
        return result

    def check_each_run(self, formats, check):
        for test_name in self.TESTS:
            for fmt in formats:
                with self.subTest(test=test_name, fmt=fmt), tempfile.TemporaryDirectory() as home:
                    check(test_name, fmt, self.run_hostile(fmt, test_name, home))

    def test_a_report_on_the_standard_handle_fails_the_run_with_one_line(self):
        def check(_, __, result):
            self.assertEqual(result.status, 101, result.out + result.err)
            self.assertEqual(result.err, CLOSED_LINE)
            self.assertNotIn("test result", result.out)
        self.check_each_run(("pretty", "terse"), check)

    def test_a_document_on_its_private_copy_stays_whole(self):
        def check(test_name, fmt, result):
            self.assertEqual(result.status, 0, result.out + result.err)
            check_whole_report(self, fmt, result.out, passed=[test_name])
        self.check_each_run(("json", "junit"), check)


# A console program that Ctrl-C ends exits with STATUS_CONTROL_C_EXIT; Wine gives its host
# process the low byte of it.
CONTROL_C_STATUS = 0xC000013A & 0xFF
# Wine turns SIGINT into the console's Ctrl-C event.
INTERRUPTED = "terminated by signal SIGINT"


class TerminationUnderWine(unittest.TestCase):
    """A run ended by Ctrl-C completes its report and ends with the status Ctrl-C gives, never
    with 0: a CI time-out must not read as a pass."""

    def interrupt_once(self, program, args, env, ready):
        """Runs `program`, sends SIGINT once `ready()` holds (within a bound) and returns the
        run."""
        with subprocess.Popen([WINE, program, *args], env=wine_environment(env),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE) as child:
            deadline = time.monotonic() + RUN_DEADLINE_SECONDS
            while not ready():
                self.assertIsNone(child.poll(), "the run ended before it was ready")
                self.assertLess(time.monotonic(), deadline, "the run never got ready")
                time.sleep(0.02)
            child.send_signal(signal.SIGINT)
            out, err = child.communicate(timeout=RUN_DEADLINE_SECONDS)
        return Completed(subprocess.CompletedProcess(child.args, child.returncode, out, err))

    def test_a_test_program_completes_its_report_and_ends_with_the_control_c_status(self):
        styles = report_styles(run_exe(E2E_PROGRAM, ["--help"]).out)
        for fmt in styles:
            with self.subTest(fmt=fmt), tempfile.TemporaryDirectory() as home:
                ready = os.path.join(home, "ready")
                result = self.interrupt_once(
                    HOSTILE_WINDOWS_PROGRAM,
                    [*UNSTABLE, "--format", fmt, "--exact", "never_ends_once_ready"],
                    {**GATE, "READY_FILE": windows_path(ready)},
                    lambda: os.path.exists(ready))
                self.assertEqual(result.status, CONTROL_C_STATUS, result.out + result.err)
                self.assertIn(INTERRUPTED, result.out + result.err)
                check_whole_report(self, fmt, result.out, failed=["never_ends_once_ready"])

    def test_the_race_check_removes_its_home_and_ends_with_the_control_c_status(self):
        # The listener that ignores stop keeps the check running for its 12 s stop window.
        result = self.interrupt_once(STREAM_HOOK_RACE, [], {"VELK_FAULT": "ignore-stop"},
                                     lambda: any(name == "velk.exe"
                                                 for _, name in programs_in_prefix()))
        self.assertEqual(result.status, CONTROL_C_STATUS, result.out + result.err)
        self.assertIn(f"note: {INTERRUPTED}", result.out)
        self.assertEqual(end_leftovers(), [])
        self.assertEqual(temp_entries(), [])


class RerunsUnderWine(unittest.TestCase):
    """A run is tried again only for a cause that its output shows, and every rerun is
    counted where the test command reports reruns."""

    def reruns_of(self, env):
        with tempfile.TemporaryDirectory() as home:
            log = os.path.join(home, "reruns")
            with unittest.mock.patch("e2e_support.RERUN_LOG", log):
                result = run_passing_check([], env)
            if not os.path.exists(log):
                return result, []
            with open(log) as file:
                return result, file.read().splitlines()

    def test_a_fault_of_the_stand_in_fails_at_once(self):
        result, reruns = self.reruns_of({"VELK_FAULT": "duplicate"})
        self.assertEqual(result.status, 101, result.out + result.err)
        self.assertEqual(reruns, [])

    def test_a_listener_that_is_late_for_its_info_file_is_tried_again_and_counted(self):
        # The stand-in that writes no info file fails the way a late listener does.
        result, reruns = self.reruns_of({"VELK_FAULT": "no-info"})
        self.assertIn(LATE_LISTENER, result.out)
        self.assertEqual(reruns, ["Wine started the listener too late for its 500 ms"] *
                         (PASSING_CHECK_ATTEMPTS - 1))


class SweepUnderWine(unittest.TestCase):
    """The sweep around the measured meeting point reaches the race under Wine too, where a
    process takes about 50 ms to start: it finds the racy claim and passes the correct
    stand-in."""

    # Delays three at a time: a Wine process start slows with every start beside it.
    THREADS = ["--test-threads", "3"]

    # Far above a sweep's time under Wine (under a minute), far below the CTest limit.
    SWEEP_DEADLINE_SECONDS = 300
    # The sweep's last words: the table's header and its nine rows.
    WHOLE_TABLE = re.compile(rb"\n *delay  runs  by stream  by hook  twice  never\n(.* ms .*\n){9}\Z")

    def sweep(self, fault=None):
        env = {"RACE_SWEEP_TRIALS": "10", **({"VELK_FAULT": fault} if fault else {})}
        for run in range(2):
            try:
                result = run_exe(STREAM_HOOK_RACE_SWEEP, self.THREADS, env,
                                 timeout=self.SWEEP_DEADLINE_SECONDS)
                break
            except subprocess.TimeoutExpired as expired:
                # Beside a heavy load Wine has at times left a process whose Windows side had
                # ended, its whole output written, blocked on its line to the Wine server.
                if run or not self.WHOLE_TABLE.search(expired.stderr or b""):
                    raise
                record_rerun("Wine left the sweep running after its last output",
                             (expired.stderr or b"").decode("utf-8", "replace"))
        self.assertEqual(end_leftovers(), [])
        self.assertEqual(temp_entries(), [])
        return result

    def twice(self, err):
        return sum(row[4] for row in table_rows(err))

    def test_the_racy_claim_is_found(self):
        result = self.sweep("racy-claim")
        self.assertEqual(result.status, 101, result.out + result.err)
        self.assertIn("measured over 5 races: ", result.err)
        self.assertGreater(self.twice(result.err), 0, result.err)

    def test_the_correct_stand_in_passes(self):
        result = self.sweep()
        self.assertEqual(result.status, 0, result.out + result.err)
        self.assertEqual(self.twice(result.err), 0, result.err)


class ColourUnderWine(unittest.TestCase):
    """Standard output here is a pipe, not a console: the console's colours are attributes,
    never bytes, so forcing colour changes nothing in the stream; under mintty the built-in
    terminal description writes its escape sequences."""

    def test_console_colour_writes_no_bytes(self):
        plain = run_passing_check(["--color", "never"])
        coloured = run_passing_check(["--color", "always"])
        self.assertEqual((plain.status, coloured.status), (0, 0), plain.out + coloured.out)
        self.assertEqual(normalise(coloured.out), normalise(plain.out))
        self.assertNotIn(b"\x1b", coloured.stdout)

    def test_mintty_gets_escape_sequences(self):
        result = run_passing_check(["--color", "always"], {"MSYSCON": "mintty.exe"})
        self.assertEqual(normalise(result.out),
                         f"\nrunning 1 test\ntest {NAME} ... \x1b[32mok\x1b[0m\n"
                         "\ntest result: \x1b[32mok\x1b[0m. 1 passed; 0 failed; 0 ignored;"
                         " 0 measured; 0 filtered out; finished in {seconds}s\n\n")


if __name__ == "__main__":
    unittest.main()
