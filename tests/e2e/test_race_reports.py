"""The reports of a passing and a failing run of stream_hook_race, byte for byte."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

from e2e_support import SOURCE_ROOT, STREAM_HOOK_RACE, UNSTABLE, normalise, run, leftover_entries

NAME = "stream_and_hook_check_deliver_exactly_once"
GATE = {"HARNESS_BOOTSTRAP": "1"}
# With the stand-in dropping the message, the token is on neither path.
DROP = {"VELK_FAULT": "drop"}

PASS_SUMMARY = ("\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out;"
                " finished in {seconds}s\n\n")
FAIL_SUMMARY = ("\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured;"
                " 0 filtered out; finished in {seconds}s\n\n")

PANIC_REPORT = (
    f"\nthread '{NAME}' ({{tid}}) panicked at {{location}}:\n"
    "assertion `left == right` failed: exactly-once invariant violated: stream_count=0"
    " hook_count=0 (expected total=1)\n"
    "stream stdout: \"\"\n"
    "hook stdout: \"\"\n"
    "  left: 0\n"
    " right: 1\n"
    "note: run with `HARNESS_BACKTRACE=1` environment variable to display a backtrace\n")

FAILURES_SECTION = (
    "\nfailures:\n\n"
    f"---- {NAME} stdout ----\n" + PANIC_REPORT + "\n"
    "\nfailures:\n"
    f"    {NAME}\n")


class RaceReports(unittest.TestCase):
    def check_run(self, args=(), env=None, status=0):
        result = run(STREAM_HOOK_RACE, args, env)
        self.assertEqual(result.status, status, result.err)
        self.assertEqual(leftover_entries(result.tmpdir), [])
        shutil.rmtree(result.tmpdir, ignore_errors=True)
        return result

    def test_pretty_pass(self):
        result = self.check_run()
        self.assertEqual(normalise(result.out),
                         f"\nrunning 1 test\ntest {NAME} ... ok\n" + PASS_SUMMARY)
        self.assertEqual(result.err, "")

    def test_pretty_pass_serial_is_the_same(self):
        result = self.check_run(["--test-threads", "1"])
        self.assertEqual(normalise(result.out),
                         f"\nrunning 1 test\ntest {NAME} ... ok\n" + PASS_SUMMARY)

    def test_pretty_pass_with_show_output_lists_the_success(self):
        result = self.check_run(["--show-output"])
        self.assertEqual(normalise(result.out),
                         f"\nrunning 1 test\ntest {NAME} ... ok\n"
                         f"\nsuccesses:\n\nsuccesses:\n    {NAME}\n" + PASS_SUMMARY)

    def test_pretty_pass_with_report_time(self):
        result = self.check_run([*UNSTABLE, "--report-time"], GATE)
        self.assertEqual(normalise(result.out),
                         f"\nrunning 1 test\ntest {NAME} ... ok <{{seconds}}s>\n" + PASS_SUMMARY)

    def test_pretty_fail(self):
        result = self.check_run(env=DROP, status=101)
        self.assertEqual(normalise(result.out),
                         f"\nrunning 1 test\ntest {NAME} ... FAILED\n" + FAILURES_SECTION
                         + FAIL_SUMMARY)

    def test_terse_pass_and_fail(self):
        result = self.check_run(["-q"])
        self.assertEqual(normalise(result.out), "\nrunning 1 test\n." + PASS_SUMMARY)
        result = self.check_run(["--format", "terse"], DROP, status=101)
        self.assertEqual(normalise(result.out),
                         f"\nrunning 1 test\n{NAME} --- FAILED\n" + FAILURES_SECTION
                         + FAIL_SUMMARY)

    def test_json_pass(self):
        result = self.check_run([*UNSTABLE, "--format", "json"], GATE)
        self.assertEqual(normalise(result.out).splitlines(keepends=True), [
            '{ "type": "suite", "event": "started", "test_count": 1 }\n',
            f'{{ "type": "test", "event": "started", "name": "{NAME}" }}\n',
            f'{{ "type": "test", "name": "{NAME}", "event": "ok" }}\n',
            '{ "type": "suite", "event": "ok", "passed": 1, "failed": 0, "ignored": 0,'
            ' "measured": 0, "filtered_out": 0, "exec_time": {seconds} }\n',
        ])
        for line in result.out.splitlines():
            json.loads(line)

    def test_json_fail_carries_the_output(self):
        result = self.check_run([*UNSTABLE, "--format", "json"], {**GATE, **DROP}, status=101)
        events = [json.loads(line) for line in result.out.splitlines()]
        self.assertEqual([e["event"] for e in events], ["started", "started", "failed", "failed"])
        self.assertEqual(normalise(events[2]["stdout"]), PANIC_REPORT)
        self.assertEqual(list(events[2]), ["type", "name", "event", "stdout"])

    def test_json_report_time_adds_exec_time(self):
        result = self.check_run([*UNSTABLE, "--format", "json", "--report-time"], GATE)
        result_event = json.loads(result.out.splitlines()[2])
        self.assertEqual(list(result_event), ["type", "name", "event", "exec_time"])
        self.assertGreaterEqual(result_event["exec_time"], 0.55)

    def test_junit_pass(self):
        result = self.check_run([*UNSTABLE, "--format", "junit"], GATE)
        self.assertEqual(
            result.out,
            '<?xml version="1.0" encoding="UTF-8"?><testsuites><testsuite name="test"'
            ' package="test" id="0" errors="0" failures="0" tests="1" skipped="0" >'
            f'<testcase classname="integration" name="{NAME}" time="0"/>'
            '<system-out/><system-err/></testsuite></testsuites>\n')
        self.assert_valid_junit(result.stdout)

    def test_junit_fail(self):
        result = self.check_run([*UNSTABLE, "--format", "junit"], {**GATE, **DROP}, status=101)
        self.assertEqual(result.out.count("\n"), 1)
        self.assertIn(f'<testcase classname="integration" name="{NAME}" time="0">'
                      '<failure type="assert"/><system-out><![CDATA[]]>&#xA;<![CDATA[thread',
                      result.out)
        self.assertIn('failures="1" tests="1" skipped="0" >', result.out)
        self.assert_valid_junit(result.stdout)

    def assert_valid_junit(self, document):
        if shutil.which("xmllint") is None:
            self.skipTest("xmllint is not installed")
        schema = os.path.join(SOURCE_ROOT, "tests", "data", "jenkins-xunit-junit-10.xsd")
        with tempfile.NamedTemporaryFile(suffix=".xml") as f:
            f.write(document)
            f.flush()
            checked = subprocess.run(["xmllint", "--noout", "--schema", schema, f.name],
                                     capture_output=True)
            self.assertEqual(checked.returncode, 0, checked.stderr.decode())

    def test_logfile_pass_and_fail(self):
        with tempfile.TemporaryDirectory() as d:
            log = os.path.join(d, "run.log")
            with open(log, "w") as f:
                f.write("old content\n")
            result = self.check_run(["--logfile", log])
            self.assertEqual(result.err, "warning: `--logfile` is deprecated")
            with open(log) as f:
                self.assertEqual(f.read(), f"ok {NAME}\n")
            self.check_run(["--logfile", log, *UNSTABLE, "--report-time"], GATE)
            with open(log) as f:
                self.assertEqual(normalise(f.read()), f"ok {NAME} <{{seconds}}s>\n")
            self.check_run(["--logfile", log], DROP, status=101)
            with open(log) as f:
                self.assertEqual(f.read(), f"failed {NAME}\n")

    def test_bench_alone_reports_the_test_ignored(self):
        result = self.check_run(["--bench"])
        self.assertEqual(normalise(result.out),
                         f"\nrunning 1 test\ntest {NAME} ... ignored\n"
                         "\ntest result: ok. 0 passed; 0 failed; 1 ignored; 0 measured;"
                         " 0 filtered out; finished in {seconds}s\n\n")

    def test_filtered_out_run(self):
        result = self.check_run(["nomatch"])
        self.assertEqual(normalise(result.out),
                         "\nrunning 0 tests\n"
                         "\ntest result: ok. 0 passed; 0 failed; 0 ignored; 0 measured;"
                         " 1 filtered out; finished in {seconds}s\n\n")

    def test_unwritable_report_is_an_io_error(self):
        with open("/dev/full", "wb") as full:
            completed = subprocess.run([STREAM_HOOK_RACE, "nomatch"], stdout=full,
                                       stderr=subprocess.PIPE)
        self.assertEqual(completed.returncode, 101)
        self.assertEqual(completed.stderr.decode(),
                         'error: io error when listing tests: Os { code: 28, kind: StorageFull,'
                         ' message: "No space left on device" }\n')

    def test_unwritable_usage_text_is_an_io_error(self):
        full_disk = ('Os { code: 28, kind: StorageFull, message: "No space left on device" }',
                     lambda: open("/dev/full", "wb"))
        closed_pipe = ('Os { code: 32, kind: BrokenPipe, message: "Broken pipe" }',
                       closed_pipe_writer)
        for error, make_stdout in (full_disk, closed_pipe):
            with self.subTest(error=error), make_stdout() as stdout:
                completed = subprocess.run([STREAM_HOOK_RACE, "--help"], stdout=stdout,
                                           stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(completed.returncode, 101)
                self.assertEqual(completed.stderr.decode(),
                                 f"error: io error when writing the usage text: {error}\n")


def closed_pipe_writer():
    """The write end of a pipe whose read end is already closed."""
    read_end, write_end = os.pipe()
    os.close(read_end)
    return os.fdopen(write_end, "wb")


if __name__ == "__main__":
    unittest.main()
