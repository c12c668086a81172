"""Real suites: the sample storage suite in parallel and in every report, and the failing,
skipping and crashing cases of fixtures, tables, checks and a test's context."""

import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from e2e_support import SOURCE_ROOT, UNSTABLE, run

SAMPLE_SUITE = os.environ.get("SAMPLE_SUITE", "")
SUITE_FAULTS = os.environ.get("SUITE_FAULTS", "")
CXX_COMPILER = os.environ.get("CXX_COMPILER", "")
GATE = {"HARNESS_BOOTSTRAP": "1"}
SCHEMA = os.path.join(SOURCE_ROOT, "tests", "data", "jenkins-xunit-junit-10.xsd")
PARALLEL = {**GATE, "HARNESS_TEST_THREADS": "8"}
SEED_LINE = re.compile(r"note: the run's seed is (\d+); `-Z unstable-options --shuffle-seed "
                       r"(\d+)` runs with it again\n")

TABLE_AND_FIXTURE_NAMES = [
    "CacheTest::evicts_the_least_recent", "LogTest::reads_back_every_record",
    "codec::round_trips/none", "codec::round_trips/run-length", "codec::round_trips/zstd",
    "coding::varint/largest one byte", "coding::varint/zero",
]


def finished(program, args, env=GATE):
    result = run(program, args, env)
    shutil.rmtree(result.tmpdir, ignore_errors=True)
    return result


def json_events(text):
    return [json.loads(line) for line in text.splitlines()]


def results(events):
    return {e["name"]: e for e in events
            if e["type"] == "test" and e["event"] != "started"}


class SampleSuite(unittest.TestCase):
    def test_thirty_parallel_runs_pass_with_one_skip(self):
        for attempt in range(30):
            result = finished(SAMPLE_SUITE, ["--format", "json", *UNSTABLE], PARALLEL)
            with self.subTest(attempt=attempt):
                self.assertEqual(result.status, 0, result.out + result.err)
                events = json_events(result.out)
                suite = events[-1]
                self.assertEqual((suite["event"], suite["passed"], suite["failed"],
                                  suite["ignored"]), ("ok", 15, 0, 1), result.out)
                self.assertEqual(results(events)["codec::round_trips/zstd"]["message"],
                                 "zstd is not built in")

    def test_junit_report_validates_and_names_every_case(self):
        result = finished(SAMPLE_SUITE, ["--format", "junit", *UNSTABLE], PARALLEL)
        self.assertEqual(result.status, 0, result.err)
        if shutil.which("xmllint") is not None:
            with tempfile.NamedTemporaryFile(suffix=".xml") as report:
                report.write(result.stdout)
                report.flush()
                checked = subprocess.run(["xmllint", "--noout", "--schema", SCHEMA,
                                          report.name], capture_output=True, text=True)
                self.assertEqual(checked.returncode, 0, checked.stderr)
        suite = ElementTree.fromstring(result.stdout).find("testsuite")
        cases = {(c.get("classname"), c.get("name")): c for c in suite.iter("testcase")}
        self.assertEqual(len(cases), 16)
        self.assertIn(("coding", "varint/largest one byte"), cases)
        self.assertIn(("LogTest", "reads_back_every_record"), cases)
        skipped = cases[("codec", "round_trips/zstd")].find("skipped")
        self.assertEqual(skipped.get("message"), "zstd is not built in")
        self.assertEqual((suite.get("tests"), suite.get("skipped")), ("16", "1"))

    def test_every_case_has_its_line_in_the_listing_and_the_reports(self):
        listing = finished(SAMPLE_SUITE, ["--list"]).out
        pretty = finished(SAMPLE_SUITE, [], PARALLEL).out
        for name in TABLE_AND_FIXTURE_NAMES:
            with self.subTest(name=name):
                self.assertIn(f"\n{name}: test\n", "\n" + listing)
                self.assertRegex(pretty, rf"(?m)^test {re.escape(name)} \.\.\. (ok|ignored, )")
        self.assertIn("test codec::round_trips/zstd ... ignored, zstd is not built in\n", pretty)

    def test_ctest_discovers_every_case(self):
        build_dir = os.environ.get("BUILD_DIR", "")
        listed = subprocess.run(["ctest", "--test-dir", build_dir, "-N", "-R", "^sample_suite\\."],
                                capture_output=True, text=True)
        self.assertEqual(listed.returncode, 0, listed.stderr)
        for name in TABLE_AND_FIXTURE_NAMES:
            self.assertIn(f": sample_suite.{name}\n", listed.stdout)

    def test_including_ignored_tests_still_reports_the_skip_as_ignored(self):
        result = finished(SAMPLE_SUITE, ["--include-ignored", "--exact",
                                         "codec::round_trips/zstd"])
        self.assertEqual(result.status, 0, result.err)
        self.assertIn("test codec::round_trips/zstd ... ignored, zstd is not built in\n",
                      result.out)
        self.assertIn("0 passed; 0 failed; 1 ignored;", result.out)


class FailingCases(unittest.TestCase):
    def run_faults(self, args, status=101):
        result = finished(SUITE_FAULTS, args)
        self.assertEqual(result.status, status, result.out + result.err)
        return result

    def test_checks_fail_the_test_at_its_end_with_every_message_in_order(self):
        out = self.run_faults(["--exact", "checks_fail_in_order"]).out
        self.assertIn("test checks_fail_in_order ... FAILED\n", out)
        first = out.index("failed: first\n  left: 1\n right: 2\n")
        second = out.index("failed: second\n  left: 3\n right: 3\n")
        third = out.index("assertion `left < right` failed\n  left: -1\n right: -2\n")
        end = out.index("reached the end\n")
        self.assertLess(first, second)
        self.assertLess(second, third)
        self.assertLess(third, end)
        self.assertEqual(out.count("failed a check at tests/e2e/suite_faults.cpp:"), 3)

    def test_fixture_is_made_for_its_test_and_destroyed_after_a_failure(self):
        out = self.run_faults(["--exact", "Tracked::fails_after_setup"]).out
        made = out.index("fixture made for Tracked::fails_after_setup\n")
        failed = out.index("failed: the fixture's answer\n  left: 42\n right: 41\n")
        destroyed = out.index("fixture destroyed\n")
        self.assertLess(made, failed)
        self.assertLess(failed, destroyed)

    def test_table_rows_are_named_by_their_names_or_their_index(self):
        listing = self.run_faults(["--list", "table::"], status=0).out
        self.assertEqual(listing.splitlines()[:4], [
            "table::rows/3: test", "table::rows/a/b: test", "table::rows/plain: test",
            "table::rows/with space: test"])
        out = self.run_faults(["table::"]).out
        self.assertIn("test table::rows/3 ... FAILED\n", out)
        self.assertIn("failed: row value\n  left: 4\n right: 4\n", out)
        self.assertIn("test table::rows/with space ... ok\n", out)

    def test_run_time_skip_is_ignored_in_every_report_and_never_ok(self):
        args = ["--include-ignored", "skip"]
        reasons = {"skips_at_run_time": "decided while running",
                   "ignored_then_skips": "skipped while running",
                   "store::Tracked::skips": "no disk here"}
        pretty = self.run_faults(args, status=0).out
        for name, reason in reasons.items():
            self.assertIn(f"test {name} ... ignored, {reason}\n", pretty)
        self.assertNotIn(" ... ok", pretty)
        self.assertIn("0 passed; 0 failed; 3 ignored;", pretty)
        terse = self.run_faults([*args, "--format", "terse"], status=0).out
        self.assertIn("\niii\n", terse)
        events = results(json_events(self.run_faults([*args, "--format", "json", *UNSTABLE],
                                                     status=0).out))
        for name, reason in reasons.items():
            self.assertEqual((events[name]["event"], events[name]["message"]), ("ignored", reason))
        junit = self.run_faults([*args, "--format", "junit", *UNSTABLE], status=0).stdout
        suite = ElementTree.fromstring(junit).find("testsuite")
        skipped = {(c.get("classname"), c.get("name")): c.find("skipped").get("message")
                   for c in suite.iter("testcase")}
        self.assertEqual(skipped, {("tests", "skips_at_run_time"): "decided while running",
                                   ("tests", "ignored_then_skips"): "skipped while running",
                                   ("store::Tracked", "skips"): "no disk here"})
        declared = self.run_faults(["--exact", "ignored_then_skips"], status=0).out
        self.assertIn("test ignored_then_skips ... ignored, declared ignored\n", declared)

    def test_failed_check_on_a_library_thread_fails_the_run_and_it_goes_on(self):
        selected = ["--exact", "library_thread_fails_a_check"]
        result = self.run_faults(selected)
        self.assertIn("test library_thread_fails_a_check ... ok\n", result.out)
        self.assertIn("test result: FAILED. 1 passed; 0 failed;", result.out)
        suite = json_events(self.run_faults([*selected, "--format", "json", *UNSTABLE]).out)[-1]
        self.assertEqual((suite["event"], suite["passed"], suite["failed"]), ("failed", 1, 0))
        self.assertRegex(result.err, r"thread '<unnamed>' \(\d+\) failed a check at "
                                     r"tests/e2e/suite_faults.cpp:\d+:\d+:\n"
                                     r"assertion `left == right` failed: on the library's thread\n")
        self.assertTrue(result.err.endswith(
            "error: 1 check failed on threads that belong to no test\n"), result.err)

    def test_fatal_assertion_on_a_library_thread_ends_the_process_naming_the_running_tests(self):
        result = finished(SUITE_FAULTS, ["--exact", "library_thread_fails_an_assertion"])
        self.assertNotEqual(result.status, 0)
        self.assertIn("failed: fatal on the library's thread\n", result.err)
        self.assertIn("error: a thread that belongs to no test panicked, which ends the process; "
                      "tests running: `library_thread_fails_an_assertion`\n", result.err)

    def test_fatal_assertion_on_a_library_thread_completes_every_document(self):
        selected = ["--exact", "library_thread_fails_an_assertion", *UNSTABLE]
        json_run = finished(SUITE_FAULTS, [*selected, "--format", "json"])
        self.assertEqual(json_run.status, -signal.SIGABRT, json_run.err)
        events = json_events(json_run.out)
        self.assertEqual(results(events)["library_thread_fails_an_assertion"]["message"],
                         "fatal signal SIGABRT")
        self.assertEqual((events[-1]["type"], events[-1]["event"]), ("suite", "failed"))
        junit_run = finished(SUITE_FAULTS, [*selected, "--format", "junit"])
        self.assertEqual(junit_run.status, -signal.SIGABRT, junit_run.err)
        failure = ElementTree.fromstring(junit_run.stdout).find("testsuite/testcase/failure")
        self.assertEqual(failure.get("message"), "fatal signal SIGABRT")

    def test_values_print_without_crashing(self):
        out = self.run_faults(["--exact", "values_print_without_crashing"]).out
        for shown in ["  left: nullptr\n right: \"text\"\n", "  left: 'a'\n right: 'b'\n",
                      "assertion `|left - right| <= tolerance` failed: sum\n"
                      "      left: 0.30000000000000004\n     right: 0.4\n tolerance: 0.01\n",
                      "assertion `1 + 1 == 3` failed\n  left: 2\n right: 3\n",
                      "failed: fatal relation\n  left: 5\n right: 2\nnote: case 3 of 16\n"]:
            self.assertIn(shown, out)
        self.assertRegex(out, r"  left: 0x[0-9a-f]+\n right: 0x0\n")
        self.assertNotIn("not reached", out)

    def test_seed_is_chosen_once_per_run_and_printed_once(self):
        result = self.run_faults(["--show-output", "seed_"], status=0)
        seeds = re.findall(r"(?m)^seed (\d+)$", result.out)
        self.assertEqual(len(seeds), 2, result.out)
        printed = SEED_LINE.findall(result.err)
        self.assertEqual(printed, [(seeds[0], seeds[0])], result.err)
        self.assertEqual(seeds[0], seeds[1])
        again = self.run_faults(["--show-output", *UNSTABLE, "--shuffle-seed", seeds[0], "seed_"],
                                status=0)
        self.assertEqual(re.findall(r"(?m)^seed (\d+)$", again.out), [seeds[0]] * 2)
        self.assertEqual(SEED_LINE.findall(again.err), [])


class BuildWithoutExceptions(unittest.TestCase):
    def test_is_refused_with_one_clear_line(self):
        if not CXX_COMPILER:
            self.skipTest("the compiler is not known")
        with tempfile.TemporaryDirectory() as directory:
            source = os.path.join(directory, "no_exceptions.cpp")
            with open(source, "w") as f:
                f.write("#include <harness/harness.hpp>\nHARNESS_TEST(t) {}\nHARNESS_MAIN()\n")
            compiled = subprocess.run(
                [CXX_COMPILER, "-std=c++20", "-fno-exceptions", "-fsyntax-only",
                 "-I", os.path.join(SOURCE_ROOT, "harness", "include"), source],
                capture_output=True, text=True)
        self.assertNotEqual(compiled.returncode, 0)
        errors = [line for line in compiled.stderr.splitlines() if "error:" in line]
        self.assertTrue(errors, compiled.stderr)
        self.assertIn("the harness needs C++ exceptions", errors[0])


if __name__ == "__main__":
    unittest.main()
