"""Tests that work against the harness: the report stays the one true report of the run.

A test may fork, run memory out, leave threads behind, close or change the report's
descriptors, make standard output non-blocking, change the working directory, end through
terminate, hand over bytes that are not UTF-8, or be ended from outside; the outputs named on
the command line or in the environment may be FIFOs or devices. Whatever it does, standard
output holds one whole report in the chosen format and the status says what happened.
"""

import json
import os
import re
import signal
import stat
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

from e2e_support import UNSTABLE, clean_environment, run, validate_junit

MISBEHAVING_PROGRAM = os.environ.get("MISBEHAVING_PROGRAM", "")
# Built beside the misbehaving program.
HOSTILE_PROGRAM = os.path.join(os.path.dirname(MISBEHAVING_PROGRAM), "hostile_program")
GATE = {"HARNESS_BOOTSTRAP": "1"}
FORMATS = ("pretty", "terse", "json", "junit")
THREAD_SANITIZER = os.environ.get("HARNESS_SANITIZE") == "thread"
# Every run here ends in well under a second; a hang fails its own case only.
RUN_BOUND = 60


def arguments(fmt, *names, threads=1):
    return [*UNSTABLE, "--format", fmt, "--test-threads", str(threads), "--exact", *names]


def json_events(test, out):
    """The JSON stream's events; fails `test` unless every line parses and one suite ends it."""
    events = [json.loads(line) for line in out.splitlines()]
    test.assertEqual([e["event"] for e in events if e["type"] == "suite"][0], "started")
    test.assertEqual(sum(1 for e in events if e["type"] == "suite"), 2, out)
    return events


def junit_cases(test, document):
    """The test cases of a JUnit document, by name; fails `test` unless it validates."""
    with tempfile.NamedTemporaryFile("w", suffix=".xml") as file:
        file.write(document)
        file.flush()
        validate_junit(test, file.name)
    return {case.get("name"): case
            for case in ElementTree.fromstring(document.encode()).iter("testcase")}


def check_whole_report(test, fmt, out, failed=(), passed=()):
    """Standard output is one whole report in `fmt` in which `failed` failed and `passed`
    passed."""
    if fmt in ("pretty", "terse"):
        test.assertEqual(out.count("test result: "), 1, out)
        verdict = "FAILED" if failed else "ok"
        test.assertIn(f"test result: {verdict}. {len(passed)} passed; {len(failed)} failed;",
                      out)
    elif fmt == "json":
        events = json_events(test, out)
        results = {e["name"]: e["event"] for e in events
                   if e["type"] == "test" and e["event"] != "started"}
        test.assertEqual(results, {**{n: "failed" for n in failed}, **{n: "ok" for n in passed}})
    else:
        cases = junit_cases(test, out)
        test.assertEqual(out.count("<?xml"), 1, out)
        for name in failed:
            test.assertIsNotNone(cases[name].find("failure"), out)
        for name in passed:
            test.assertIsNone(cases[name].find("failure"), out)


@unittest.skipIf(os.environ.get("HARNESS_SANITIZE"), "the sanitizers fork and limit on their own")
class ForkedChildren(unittest.TestCase):
    def test_a_child_ends_with_its_own_status_and_writes_no_report(self):
        # The parent's test passes only when the child's status is the one it chose.
        for test_name in ("fork_child_exits", "fork_child_returns", "fork_child_panics"):
            for fmt in FORMATS:
                with self.subTest(test=test_name, fmt=fmt):
                    result = run(HOSTILE_PROGRAM, arguments(fmt, test_name), env=GATE,
                                 timeout=RUN_BOUND)
                    self.assertEqual(result.status, 0, result.out + result.err)
                    check_whole_report(self, fmt, result.out, passed=[test_name])

    def test_a_child_that_panics_shows_the_panic_on_standard_error(self):
        result = run(HOSTILE_PROGRAM, arguments("pretty", "fork_child_panics"), env=GATE,
                     timeout=RUN_BOUND)
        self.assertIn("the child panics", result.err)
        self.assertNotIn("ended the run", result.err)


@unittest.skipIf(os.environ.get("HARNESS_SANITIZE"), "the sanitizers reserve address space")
class MemoryExhaustion(unittest.TestCase):
    def test_a_test_that_runs_memory_out_fails_and_the_run_goes_on(self):
        for fmt in FORMATS:
            with self.subTest(fmt=fmt):
                result = run(HOSTILE_PROGRAM, arguments(fmt, "runs_memory_out", "changes_directory"),
                             env={**GATE, "MEMORY_LIMIT": str(1 << 30), "HOSTILE_DIR": "."},
                             timeout=RUN_BOUND)
                self.assertEqual(result.status, 101, result.err)
                check_whole_report(self, fmt, result.out, failed=["runs_memory_out"],
                                   passed=["changes_directory"])
                self.assertRegex(result.out + result.err, "out of memory|bad_alloc|bad allocation")


class LateThreads(unittest.TestCase):
    def test_a_failure_on_a_thread_that_outlived_its_test_fails_the_run(self):
        for failure in ("check", "assert"):
            for fmt in ("pretty", "json"):
                with self.subTest(failure=failure, fmt=fmt):
                    result = run(HOSTILE_PROGRAM,
                                 arguments(fmt, "late_a_leaves_a_thread",
                                           "late_b_joins_the_late_thread"),
                                 env={**GATE, "LATE_FAILURE": failure}, timeout=RUN_BOUND)
                    self.assertEqual(result.status, 101, result.out + result.err)
                    self.assertIn("error: a thread of the test 'late_a_leaves_a_thread' failed "
                                  "after the test ended\n", result.err)
                    self.assertIn("output after the test ended\n", result.err)
                    self.assertIn("left == right", result.err)

    def test_a_late_failure_fails_the_suite_in_every_document(self):
        for fmt in FORMATS:
            with self.subTest(fmt=fmt), tempfile.TemporaryDirectory() as home:
                path = os.path.join(home, "report.xml")
                result = run(HOSTILE_PROGRAM,
                             arguments(fmt, "late_a_leaves_a_thread",
                                       "late_b_joins_the_late_thread"),
                             env={**GATE, "LATE_FAILURE": "check", "XML_OUTPUT_FILE": path},
                             timeout=RUN_BOUND)
                self.assertEqual(result.status, 101, result.out + result.err)
                if fmt in ("pretty", "terse"):
                    self.assertIn("test result: FAILED. 2 passed; 0 failed;", result.out)
                if fmt == "json":
                    suite = json_events(self, result.out)[-1]
                    self.assertEqual((suite["event"], suite["failed"]), ("failed", 0))
                documents = [open(path, encoding="utf-8").read()]
                if fmt == "junit":
                    documents.append(result.out)
                for document in documents:
                    [suite] = ElementTree.fromstring(document.encode()).iter("testsuite")
                    self.assertEqual((suite.get("tests"), suite.get("failures")), ("2", "1"))
                    late = junit_cases(self, document)["late_a_leaves_a_thread"]
                    self.assertEqual(late.find("failure").get("message"),
                                     "a thread of the test failed after the test ended")


class XmlOutputFile(unittest.TestCase):
    def test_the_document_is_emptied_at_start_and_completed_on_a_crash_or_an_exit(self):
        ends = [("exit", "process exit")]
        # The sanitizers handle faults themselves.
        if not os.environ.get("HARNESS_SANITIZE"):
            ends.append(("null-dereference", "fatal signal SIGSEGV"))
        for misbehaviour, reason in ends:
            for fmt in ("pretty", "json"):
                with self.subTest(misbehaviour=misbehaviour, fmt=fmt), \
                        tempfile.TemporaryDirectory() as home:
                    path = os.path.join(home, "report.xml")
                    with open(path, "w") as stale:
                        stale.write('<testsuites failures="0"/>')
                    run(MISBEHAVING_PROGRAM, arguments(fmt, "a_passes_first", "misbehaves"),
                        env={**GATE, "MISBEHAVIOUR": misbehaviour, "XML_OUTPUT_FILE": path},
                        timeout=RUN_BOUND)
                    with open(path) as file:
                        cases = junit_cases(self, file.read())
                    self.assertIsNone(cases["a_passes_first"].find("failure"))
                    self.assertEqual(cases["misbehaves"].find("failure").get("message"), reason)

    def test_a_relative_path_is_taken_from_the_directory_the_run_started_in(self):
        with tempfile.TemporaryDirectory() as home:
            elsewhere = os.path.join(home, "elsewhere")
            os.mkdir(elsewhere)
            result = run(HOSTILE_PROGRAM, arguments("pretty", "changes_directory"),
                         env={**GATE, "HOSTILE_DIR": elsewhere, "XML_OUTPUT_FILE": "report.xml"},
                         cwd=home, timeout=RUN_BOUND)
            self.assertEqual(result.status, 0, result.err)
            self.assertEqual(os.listdir(elsewhere), [])
            junit_cases(self, open(os.path.join(home, "report.xml")).read())


# What the run writes to standard error when a test closed or replaced the report's output.
CLOSED_LINE = "error: a test closed the report's output\n"


@unittest.skipIf(THREAD_SANITIZER,
                 "closing every descriptor races with the harness's threads that wait on one")
class ReportDescriptor(unittest.TestCase):
    def test_a_test_that_closes_the_report_s_descriptor_fails_the_run_with_one_line(self):
        for test_name in ("closes_descriptors_daemon_style", "closes_a_descriptor_range"):
            for fmt in ("json", "junit"):
                with self.subTest(test=test_name, fmt=fmt), tempfile.TemporaryDirectory() as home:
                    own_file = os.path.join(home, "own.log")
                    result = run(HOSTILE_PROGRAM, arguments(fmt, test_name),
                                 env={**GATE, "HOSTILE_FILE": own_file}, timeout=RUN_BOUND)
                    self.assertEqual(result.status, 101, result.err)
                    self.assertEqual(result.err, CLOSED_LINE)
                    if os.path.exists(own_file):
                        self.assertEqual(open(own_file).read(), "the test's own line\n")

    def test_a_non_blocking_standard_output_is_waited_on(self):
        for fmt in ("pretty", "json"):
            with self.subTest(fmt=fmt):
                with subprocess.Popen(
                        [HOSTILE_PROGRAM, *arguments(fmt, "sets_stdout_non_blocking")],
                        env=clean_environment(**GATE), stdout=subprocess.PIPE,
                        stderr=subprocess.PIPE) as child:
                    out = read_slowly(self, child.stdout)
                    err = child.stderr.read()
                    child.wait(timeout=RUN_BOUND)
                self.assertEqual(child.returncode, 101, err)
                self.assertNotIn(b"WouldBlock", err)
                self.assertEqual(out.count(b"x" * 99), 4000)
                check_whole_report(self, fmt, out.decode(), failed=["sets_stdout_non_blocking"])


def read_slowly(test, reader):
    """All of `reader`, taken a pipe's worth at a time with a pause between, so that a writer
    meets a full pipe again and again."""
    taken = []
    deadline = time.monotonic() + RUN_BOUND
    while chunk := os.read(reader.fileno(), 1 << 16):
        taken.append(chunk)
        test.assertLess(time.monotonic(), deadline)
        time.sleep(0.002)
    return b"".join(taken)


class TerminatePath(unittest.TestCase):
    def test_terminate_during_unwinding_keeps_the_document_whole(self):
        for fmt in ("json", "junit"):
            with self.subTest(fmt=fmt):
                result = run(HOSTILE_PROGRAM, arguments(fmt, "throws_during_unwinding"),
                             env=GATE, timeout=RUN_BOUND)
                self.assertEqual(result.status, -signal.SIGABRT, result.err)
                check_whole_report(self, fmt, result.out, failed=["throws_during_unwinding"])
                self.assertIn("output before the second exception\n", result.err)
                self.assertIn("the first panic", result.err)


class RunTimeTexts(unittest.TestCase):
    def test_a_skip_reason_that_is_not_utf8_is_made_valid(self):
        for fmt in FORMATS:
            with self.subTest(fmt=fmt):
                result = run(HOSTILE_PROGRAM, arguments(fmt, "skips_with_a_reason_not_utf8"),
                             env=GATE, timeout=RUN_BOUND)
                self.assertEqual(result.status, 0, result.err)
                self.assertIn("caf\ufffd \ufffd reason".encode(), result.stdout)
                result.stdout.decode("utf-8")  # strict: raises on any invalid byte
                if fmt == "json":
                    json_events(self, result.out)
                if fmt == "junit":
                    junit_cases(self, result.out)


@unittest.skipIf(os.environ.get("HARNESS_SANITIZE"), "the sanitizers handle faults themselves")
class CrashBesideIgnoredTests(unittest.TestCase):
    def test_a_crash_never_reports_an_ignored_test_failed(self):
        # One test crashes while the run goes through thousands of ignored ones, so the crash
        # lands while some of them are started and not yet completed.
        env = {**GATE, "CRASH_AMONG_IGNORED": "1"}
        for attempt in range(3):
            for fmt in FORMATS:
                with self.subTest(attempt=attempt, fmt=fmt):
                    result = run(HOSTILE_PROGRAM, [*UNSTABLE, "--format", fmt,
                                                   "--test-threads", "4"],
                                 env=env, timeout=RUN_BOUND)
                    self.assertEqual(result.status, -signal.SIGSEGV, result.err)
                    self.check_only_the_crash_failed(fmt, result.out)
                    self.assertNotRegex(result.err, r"\n    ignored_\d+\n")

    def check_only_the_crash_failed(self, fmt, out):
        if fmt in ("pretty", "terse"):
            self.assertIn("\nfailures:\n    a_crashes\n\ntest result: FAILED. 0 passed; 1 failed;",
                          out)
        elif fmt == "json":
            failed = [e["name"] for e in json_events(self, out)
                      if e["type"] == "test" and e["event"] == "failed"]
            self.assertEqual(failed, ["a_crashes"])
        else:
            failed = [name for name, case in junit_cases(self, out).items()
                      if case.find("failure") is not None]
            self.assertEqual(failed, ["a_crashes"])


def wait_until_ready(test, child, ready):
    """Waits, a bounded time, for `child`'s test to create the file `ready`."""
    deadline = time.monotonic() + RUN_BOUND
    while not os.path.exists(ready):
        test.assertIsNone(child.poll(), "the run ended before its test was ready")
        test.assertLess(time.monotonic(), deadline, "the test never got ready")
        time.sleep(0.01)


# The report reads the running tests' captures without their locks, as after a crash, and a
# test here closes the descriptors the harness's threads wait on: both are races on purpose.
@unittest.skipIf(THREAD_SANITIZER, "the thread sanitizer reports them")
class TerminationRequests(unittest.TestCase):
    def test_a_termination_request_completes_the_report_then_ends_by_its_signal(self):
        for signal_number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            for fmt in FORMATS:
                with self.subTest(signal=signal_number.name, fmt=fmt):
                    self.check_terminated_run(signal_number, fmt)

    def test_a_request_still_ends_a_run_whose_test_closed_every_descriptor(self):
        with tempfile.TemporaryDirectory() as home:
            ready = os.path.join(home, "ready")
            with subprocess.Popen(
                    [HOSTILE_PROGRAM, *arguments("json", "closes_descriptors_then_never_ends")],
                    env=clean_environment(**GATE, READY_FILE=ready), stdin=subprocess.DEVNULL,
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE) as child:
                wait_until_ready(self, child, ready)
                child.send_signal(signal.SIGTERM)
                child.communicate(timeout=RUN_BOUND)
        self.assertEqual(child.returncode, -signal.SIGTERM)

    def test_no_text_of_a_test_is_taken_for_the_reason(self):
        words = "[[the fatal end's reason]] [[harness fatal reason]]"
        name = "never ends [[the fatal end's reason]]"
        reason = "terminated by signal SIGTERM"
        for fmt in FORMATS:
            with self.subTest(fmt=fmt), tempfile.TemporaryDirectory() as home:
                ready = os.path.join(home, "ready")
                junit_file = os.path.join(home, "report.xml")
                with subprocess.Popen(
                        [HOSTILE_PROGRAM, *arguments(fmt, "fails_saying_the_reason_words", name)],
                        env=clean_environment(**GATE, READY_FILE=ready,
                                              XML_OUTPUT_FILE=junit_file),
                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                        stderr=subprocess.PIPE) as child:
                    wait_until_ready(self, child, ready)
                    child.send_signal(signal.SIGTERM)
                    out, err = child.communicate(timeout=RUN_BOUND)
                out = out.decode()
                self.assertEqual(child.returncode, -signal.SIGTERM, err)
                with open(junit_file) as file:
                    documents = [file.read()]
                if fmt == "junit":
                    documents.append(out)
                for document in documents:
                    cases = junit_cases(self, document)
                    self.assertEqual(cases[name].find("failure").get("message"), reason)
                failed = junit_cases(self, documents[0])["fails_saying_the_reason_words"]
                self.assertEqual(failed.find("failure").get("message"), words)
                if fmt in ("pretty", "terse"):
                    self.assertIn(f"\n---- fails_saying_the_reason_words stdout ----\n{words}\n",
                                  out)
                    self.assertIn(f"\n---- {name} stdout ----\nnote: {reason}\n", out)
                if fmt == "json":
                    events = json_events(self, out)
                    self.assertEqual([e.get("name") for e in events if e["type"] == "test"],
                                     ["fails_saying_the_reason_words"] * 2 + [name] * 2)
                    self.assertEqual(events[-2].get("message"), reason)

    def test_the_run_time_after_a_termination_request_is_the_real_one(self):
        for fmt in ("pretty", "json"):
            with self.subTest(fmt=fmt), tempfile.TemporaryDirectory() as home:
                ready = os.path.join(home, "ready")
                junit_file = os.path.join(home, "report.xml")
                with subprocess.Popen(
                        [HOSTILE_PROGRAM, *arguments(fmt, "never_ends")],
                        env=clean_environment(**GATE, READY_FILE=ready,
                                              XML_OUTPUT_FILE=junit_file),
                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                        stderr=subprocess.PIPE) as child:
                    wait_until_ready(self, child, ready)
                    # The time itself is what is checked: the request comes a while after the
                    # test's start, the last event the report heard of.
                    time.sleep(0.3)
                    child.send_signal(signal.SIGTERM)
                    out, err = child.communicate(timeout=RUN_BOUND)
                out = out.decode()
                self.assertEqual(child.returncode, -signal.SIGTERM, err)
                if fmt == "pretty":
                    seconds = float(re.search(r"finished in (\d+\.\d\d)s\n", out)[1])
                else:
                    seconds = json_events(self, out)[-1]["exec_time"]
                self.assertGreaterEqual(seconds, 0.3, out)
                with open(junit_file) as file:
                    [suite] = ElementTree.fromstring(file.read().encode()).iter("testsuite")
                self.assertGreaterEqual(float(suite.get("time")), 0.3)

    def check_terminated_run(self, signal_number, fmt):
        with tempfile.TemporaryDirectory() as home:
            ready = os.path.join(home, "ready")
            # One thread: the passing test is reported before the request arrives.
            junit_file = os.path.join(home, "report.xml")
            with subprocess.Popen(
                    [HOSTILE_PROGRAM, *arguments(fmt, "changes_directory", "never_ends")],
                    env=clean_environment(**GATE, READY_FILE=ready, HOSTILE_DIR=".",
                                          XML_OUTPUT_FILE=junit_file),
                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                    stderr=subprocess.PIPE) as child:
                wait_until_ready(self, child, ready)
                child.send_signal(signal_number)
                out, err = child.communicate(timeout=RUN_BOUND)
            with open(junit_file) as file:
                in_file = junit_cases(self, file.read())
        reason = f"terminated by signal {signal_number.name}"
        self.assertEqual(in_file["never_ends"].find("failure").get("message"), reason)
        self.assertIsNone(in_file["changes_directory"].find("failure"))
        self.assertEqual(child.returncode, -signal_number, err)
        err = err.decode()
        self.assertRegex(err, rf"\nthread 'main' \(\d+\) ended the run with {reason};"
                              r" tests running:\n    never_ends\n")
        self.assertIn("\n---- never_ends stdout ----\noutput of the test that never ends\n", err)
        out = out.decode()
        check_whole_report(self, fmt, out, failed=["never_ends"], passed=["changes_directory"])
        if fmt == "json":
            failed = [e for e in json_events(self, out) if e.get("event") == "failed"
                      and e["type"] == "test"]
            self.assertEqual(failed[0]["message"], reason)
        elif fmt == "junit":
            self.assertEqual(
                junit_cases(self, out)["never_ends"].find("failure").get("message"), reason)
        else:
            self.assertIn(f"note: {reason}", out)


class OutputsThatAreNotFiles(unittest.TestCase):
    def outputs(self, home):
        """(how the output is named, the error line's start) for each output named by `home`'s
        special file."""
        return (
            (lambda path: ([f"--logfile={path}"], {}), "error: io error when listing tests: "),
            (lambda path: ([], {"XML_OUTPUT_FILE": path}),
             "error: cannot write the JUnit document to "),
            (lambda path: ([], {"TEST_TOTAL_SHARDS": "1", "TEST_SHARD_INDEX": "0",
                                "TEST_SHARD_STATUS_FILE": path}),
             "error: cannot write the shard status file "),
        )

    def blocking_files(self, home):
        fifo = os.path.join(home, "fifo")
        os.mkfifo(fifo)
        sock = os.path.join(home, "socket")
        import socket
        listener = socket.socket(socket.AF_UNIX)
        listener.bind(sock)
        self.addCleanup(listener.close)
        return {"fifo": fifo, "socket": sock}

    def test_a_fifo_or_socket_is_refused_at_start_without_blocking(self):
        with tempfile.TemporaryDirectory() as home:
            for kind, path in self.blocking_files(home).items():
                for index, (name, line_start) in enumerate(self.outputs(home)):
                    with self.subTest(kind=kind, output=index):
                        args, env = name(path)
                        result = run(HOSTILE_PROGRAM,
                                     [*args, *arguments("pretty", "changes_directory")],
                                     env={**GATE, "HOSTILE_DIR": ".", **env}, timeout=RUN_BOUND)
                        self.assertEqual(result.status, 101, result.err)
                        err = result.err.removeprefix("warning: `--logfile` is deprecated")
                        self.assertTrue(err.startswith(line_start), err)
                        self.assertTrue(err.endswith(
                            'message: "a FIFO or a socket: writing to it can wait for a '
                            'reader" }\n'), err)
                        self.assertEqual(err.count("\n"), 1, err)
                        self.assertEqual(result.out, "")

    def test_devices_are_written_like_files(self):
        for path in ("/dev/null", "/dev/zero", "/dev/stdout", "/dev/stderr"):
            with self.subTest(path=path):
                result = run(HOSTILE_PROGRAM,
                             [f"--logfile={path}", *arguments("pretty", "changes_directory")],
                             env={**GATE, "HOSTILE_DIR": ".", "XML_OUTPUT_FILE": "/dev/null"},
                             timeout=RUN_BOUND)
                self.assertEqual(result.status, 0, result.err)

    def test_a_full_device_fails_at_its_first_write_after_the_first_lines(self):
        no_space = ('Os { code: 28, kind: StorageFull, message: "No space left on device" }\n')
        cases = (
            (["--logfile=/dev/full"], {}, "error: io error when listing tests: " + no_space),
            ([], {"XML_OUTPUT_FILE": "/dev/full"},
             "error: cannot write the JUnit document to /dev/full: " + no_space),
        )
        for args, env, error in cases:
            with self.subTest(args=args, env=env):
                result = run(HOSTILE_PROGRAM, [*args, *arguments("pretty", "changes_directory")],
                             env={**GATE, "HOSTILE_DIR": ".", **env}, timeout=RUN_BOUND)
                self.assertEqual(result.status, 101, result.err)
                self.assertTrue(result.out.startswith("\nrunning 1 test\n"), result.out)
                self.assertEqual(
                    result.err.removeprefix("warning: `--logfile` is deprecated"), error)

class DescriptorPaths(unittest.TestCase):
    """/dev/stdout, /dev/stderr and /dev/fd/N are the descriptors the process already has."""

    def run_into_file(self, args, env, stderr_too=False, pass_fds=()):
        with tempfile.TemporaryFile() as out:
            out.write(b"before\n")
            out.flush()
            completed = subprocess.run(
                [HOSTILE_PROGRAM, *args, *arguments("pretty", "changes_directory")],
                env=clean_environment(**GATE, HOSTILE_DIR=".", **env), stdin=subprocess.DEVNULL,
                stdout=out, stderr=subprocess.STDOUT if stderr_too else subprocess.DEVNULL,
                pass_fds=pass_fds, timeout=RUN_BOUND)
            self.assertEqual(completed.returncode, 0)
            out.seek(0)
            return out.read().decode()

    def test_a_log_on_standard_output_follows_the_report_in_order(self):
        for path, stderr_too in (("/dev/stdout", False), ("/dev/stderr", True),
                                 ("/dev/fd/1", False)):
            with self.subTest(path=path):
                text = self.run_into_file([f"--logfile={path}"], {}, stderr_too)
                self.assertNotIn("\0", text)
                self.assertTrue(text.startswith("before\n"), text)
                self.assertIn("running 1 test\ntest changes_directory ... ok changes_directory\n"
                              "ok\n", text)
                self.assertIn("test result: ok. 1 passed;", text)

    def test_the_ci_document_on_standard_output_follows_the_console_report(self):
        text = self.run_into_file([], {"XML_OUTPUT_FILE": "/dev/stdout"})
        head, document = text.split("<?xml", 1)
        self.assertTrue(head.startswith("before\n\nrunning 1 test\n"), head)
        self.assertIn("test result: ok. 1 passed;", head)
        junit_cases(self, "<?xml" + document)

    def test_a_descriptor_handed_down_is_written_where_it_stands(self):
        with tempfile.TemporaryFile() as log:
            log.write(b"kept\n")
            log.flush()
            self.run_into_file([f"--logfile=/dev/fd/{log.fileno()}"], {},
                               pass_fds=(log.fileno(),))
            log.seek(0)
            self.assertEqual(log.read(), b"kept\nok changes_directory\n")


if __name__ == "__main__":
    unittest.main()
