"""Tests that end the process under the harness: the report still tells what happened.

Every misbehaviour runs at one thread and at several (where a second test is still running),
in every format: the process ends with the signal's own status (101 for an exit), standard
error names the thread and every running test and holds their captured output, and standard
output is the whole report: the summary, a JSON stream that parses, a JUnit document that
validates.
"""

import json
import os
import re
import signal
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

from e2e_support import SOURCE_ROOT, UNSTABLE, clean_environment, normalise, report_styles, run

MISBEHAVING_PROGRAM = os.environ.get("MISBEHAVING_PROGRAM", "")
SCHEMA = os.path.join(SOURCE_ROOT, "tests", "data", "jenkins-xunit-junit-10.xsd")
GATE = {"HARNESS_BOOTSTRAP": "1"}
THREADS = (1, 4)

# What the test does, the process's status, the reason the report gives.
MISBEHAVIOURS = (
    ("null-dereference", -signal.SIGSEGV, "fatal signal SIGSEGV"),
    ("abort", -signal.SIGABRT, "fatal signal SIGABRT"),
    ("divide-by-zero", -signal.SIGFPE, "fatal signal SIGFPE"),
    ("illegal-instruction", -signal.SIGILL, "fatal signal SIGILL"),
    ("raise-segv", -signal.SIGSEGV, "fatal signal SIGSEGV"),
    ("raise-bus", -signal.SIGBUS, "fatal signal SIGBUS"),
    ("exit", 101, "process exit"),
    ("quick-exit", 101, "process exit"),
)


def arguments(fmt, threads, *names):
    return [*UNSTABLE, "--format", fmt, "--test-threads", str(threads), "--exact", *names]


def running_tests(err):
    """The tests that standard error names as running."""
    match = re.search(r"; tests running:\n((?:    [^\n]+\n)*)", err)
    return [line.strip() for line in match.group(1).splitlines()] if match else []


class ReportChecks(unittest.TestCase):
    def check_standard_error(self, err, reason, running):
        """Names the thread, the reason and at least the `running` tests, with their output."""
        self.assertRegex(err, rf"\nthread '[^']+' \(\d+\) ended the run with {reason};"
                              r" tests running:\n")
        for name in running:
            self.assertIn(name, running_tests(err))
        self.assertIn("\n---- misbehaves stdout ----\noutput before it misbehaves\n", err)
        if "waits_for_the_misbehaving_test" in running:
            self.assertIn("\n---- waits_for_the_misbehaving_test stdout ----\n"
                          "the waiter's output\n", err)

    def check_report(self, fmt, out, reason, failed, passed):
        """The report is complete: `failed` tests failed with the reason, `passed` passed. A
        style without checks of its own here names every test and the reason."""
        checks = {"pretty": self.check_console_report, "terse": self.check_console_report,
                  "json": self.check_json_report, "junit": self.check_junit_report}
        checks.get(fmt, self.check_named_report)(out, reason, failed, passed)

    def check_named_report(self, out, reason, failed, passed):
        for name in failed + passed:
            self.assertIn(name, out)
        if failed:
            self.assertIn(reason, out)

    def check_console_report(self, out, reason, failed, passed):
        self.assertIn("\nfailures:\n" + "".join(f"    {name}\n" for name in failed), out)
        self.assertIn(f"\ntest result: FAILED. {len(passed)} passed; {len(failed)} failed;", out)
        self.assertIn(f"note: {reason}", out)

    def check_json_report(self, out, reason, failed, passed):
        events = [json.loads(line) for line in out.splitlines()]
        results = {e["name"]: e for e in events if e["type"] == "test" and "event" in e
                   and e["event"] in ("ok", "failed")}
        for name in failed:
            self.assertEqual(results[name]["event"], "failed")
            self.assertEqual(results[name]["message"], reason)
        for name in passed:
            self.assertEqual(results[name]["event"], "ok")
        self.assertEqual(events[-1]["type"], "suite")
        self.assertEqual(events[-1]["event"], "failed" if failed else "ok")
        self.assertEqual(events[-1]["failed"], len(failed))

    def check_junit_report(self, out, reason, failed, passed):
        self.check_valid_junit(out)
        cases = {case.get("name"): case
                 for case in ElementTree.fromstring(out.encode()).iter("testcase")}
        for name in failed:
            self.assertEqual(cases[name].find("failure").get("message"), reason)
        for name in passed:
            self.assertIsNone(cases[name].find("failure"))

    def check_valid_junit(self, document):
        with tempfile.NamedTemporaryFile("w", suffix=".xml") as file:
            file.write(document)
            file.flush()
            checked = subprocess.run(["xmllint", "--noout", "--schema", SCHEMA, file.name],
                                     capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stderr)


@unittest.skipIf(os.environ.get("HARNESS_SANITIZE"), "the sanitizers handle faults themselves")
class FatalEnds(ReportChecks):
    def test_every_misbehaviour_in_every_format_at_one_and_several_threads(self):
        styles = report_styles(run(MISBEHAVING_PROGRAM, ["--help"]).out)
        for misbehaviour, status, reason in MISBEHAVIOURS:
            for fmt in styles:
                for threads in THREADS:
                    with self.subTest(misbehaviour=misbehaviour, fmt=fmt, threads=threads):
                        self.check_run(misbehaviour, status, reason, fmt, threads)

    def check_run(self, misbehaviour, status, reason, fmt, threads):
        names = ["a_passes_first", "misbehaves"]
        if threads > 1:
            names.append("waits_for_the_misbehaving_test")
        env = {**GATE, "MISBEHAVIOUR": misbehaviour}
        if threads > 1:
            env["WAIT_FOR_WAITER"] = "1"
        result = run(MISBEHAVING_PROGRAM, arguments(fmt, threads, *names), env=env, timeout=60)
        self.assertEqual(result.status, status, result.err)
        self.check_standard_error(result.err, reason, names[1:])
        # With several threads the passing test may or may not have finished by then.
        running = running_tests(result.err)
        finished = [name for name in names if name not in running]
        self.check_report(fmt, result.out, reason, failed=running, passed=finished)

    def test_a_failure_before_the_crash_shows_its_long_output_as_the_run_end_would(self):
        crash_env = {**GATE, "MISBEHAVIOUR": "null-dereference"}
        for fmt in ("pretty", "terse", "junit"):
            with self.subTest(fmt=fmt):
                ended = run(MISBEHAVING_PROGRAM, arguments(fmt, 1, "fails_with_a_long_output"),
                            env=GATE, timeout=60)
                self.assertEqual(ended.status, 101, ended.err)
                crashed = run(MISBEHAVING_PROGRAM,
                              arguments(fmt, 1, "fails_with_a_long_output", "misbehaves"),
                              env=crash_env, timeout=60)
                self.assertEqual(crashed.status, -signal.SIGSEGV, crashed.err)
                if fmt == "junit":
                    self.check_valid_junit(crashed.out)
                    shown = re.search(r'<testcase [^>]*name="fails_with_a_long_output".*?'
                                      r'</testcase>', normalise(ended.out)).group(0)
                    self.assertIn("line 999 caf\u00e9 \ufffd]]>", shown)
                    self.assertIn(shown, normalise(crashed.out))
                    continue
                start = ended.out.index("---- fails_with_a_long_output stdout ----\n")
                block = normalise(ended.out[start:ended.out.index("\n\nfailures:\n", start) + 1])
                self.assertIn("line 999 caf\u00e9 \ufffd\n", block)
                self.assertIn(block + "---- misbehaves stdout ----\nnote: fatal signal SIGSEGV\n",
                              normalise(crashed.out))

    def test_a_should_panic_test_that_exits_fails(self):
        result = run(MISBEHAVING_PROGRAM, ["--exact", "misbehaves_under_should_panic"],
                     env={"MISBEHAVIOUR": "exit"}, timeout=60)
        self.assertEqual(result.status, 101)
        self.check_report("pretty", result.out, "process exit",
                          failed=["misbehaves_under_should_panic"], passed=[])

    def test_a_signal_sent_from_outside_ends_the_run_with_its_report(self):
        for fmt in report_styles(run(MISBEHAVING_PROGRAM, ["--help"]).out):
            with self.subTest(fmt=fmt), tempfile.TemporaryDirectory() as directory:
                ready = os.path.join(directory, "ready")
                env = clean_environment(**GATE, READY_FILE=ready, TMPDIR=directory)
                child = subprocess.Popen(
                    [MISBEHAVING_PROGRAM, *arguments(fmt, 2, "a_passes_first",
                                                     "waits_for_the_misbehaving_test")],
                    env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                deadline = time.monotonic() + 60
                while not os.path.exists(ready) and time.monotonic() < deadline:
                    time.sleep(0.01)
                child.send_signal(signal.SIGSEGV)
                out, err = child.communicate(timeout=60)
                self.assertEqual(child.returncode, -signal.SIGSEGV, err)
                running = running_tests(err.decode())
                self.assertIn("waits_for_the_misbehaving_test", running)
                self.check_report(fmt, out.decode(), "fatal signal SIGSEGV", failed=running,
                                  passed=[n for n in ["a_passes_first"] if n not in running])

    def test_a_run_without_misbehaviour_is_unchanged(self):
        result = run(MISBEHAVING_PROGRAM, ["--exact", "a_passes_first"], timeout=60)
        self.assertEqual(result.status, 0, result.err)
        self.assertEqual(result.err, "")


class StrayOutput(ReportChecks):
    def test_output_past_the_capture_leaves_the_document_whole(self):
        for fmt in ("json", "junit"):
            for threads in THREADS:
                with self.subTest(fmt=fmt, threads=threads):
                    result = run(MISBEHAVING_PROGRAM, arguments(fmt, threads, "misbehaves"),
                                 env={**GATE, "MISBEHAVIOUR": "stray-output"}, timeout=60)
                    self.assertEqual(result.status, 0, result.err)
                    for line in ("printf output", "plain thread output",
                                 "child process output"):
                        self.assertIn(line + "\n", result.err)
                        self.assertNotIn(line, result.out)
                    self.check_report(fmt, result.out, "", failed=[], passed=["misbehaves"])

    def test_without_capture_stray_output_stays_on_standard_output(self):
        result = run(MISBEHAVING_PROGRAM, [*arguments("json", 1, "misbehaves"), "--nocapture"],
                     env={**GATE, "MISBEHAVIOUR": "stray-output"}, timeout=60)
        self.assertEqual(result.status, 0, result.err)
        self.assertIn("printf output\n", result.out)
        self.assertIn("child process output\n", result.out)


if __name__ == "__main__":
    unittest.main()
