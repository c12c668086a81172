"""A suite in the section style: the settings document's suite passes, in parallel, in every
report and under CTest; its failing twin shows each failure text of sections, exception
checks, captures, templated tests, relative tolerances and printing, byte for byte."""

import json
import os
import re
import shutil
import subprocess
import unittest

from e2e_support import UNSTABLE, run

SECTION_SUITE = os.environ.get("SECTION_SUITE", "")
SECTION_SUITE_FAULTS = os.environ.get("SECTION_SUITE_FAULTS", "")
DISPLAY_NAME_TWICE = os.environ.get("DISPLAY_NAME_TWICE", "")
BUILD_DIR = os.environ.get("BUILD_DIR", "")
GATE = {"HARNESS_BOOTSTRAP": "1"}

PASSING = [
    "Loaded::each_section_gets_a_fresh_fixture", "comparison: 3-way", "document_access",
    "every_leaf_runs_once_from_a_fresh_setup", "means_within_a_relative_tolerance",
    "numbers::Blank::twice", "numbers::lookup", "numbers::rows/a", "parse_errors",
    "reads_back_what_was_set<int>", "reads_back_what_was_set<long>",
    "reads_back_what_was_set<std::string>", "text::Blank::twice", "text::lookup",
    "text::rows/a", "values_of_the_wrong_kind",
]

FAULTS = "tests/e2e/section_suite/document_faults.cpp"


def report(test, kind, line, column, message):
    verb = "panicked" if kind == "panic" else "failed a check"
    return f"\nthread '{test}' ({{tid}}) {verb} at {FAULTS}:{line}:{column}:\n{message}\n"


BACKTRACE_NOTE = "note: run with `HARNESS_BACKTRACE=1` environment variable to display a backtrace\n"

# The captured output of each failing test of the twin, run one test at a time in name order.
EXPECTED = {
    "captures_show_on_failure": report(
        "captures_show_on_failure", "check", 66, 26,
        "assertion `left < right` failed\n  left: 12\n right: 12\n"
        "note: x := 11\nnote: y := 12\nnote: row 1 of sizes"),
    "comparison: 3-way": report(
        "comparison: 3-way", "check", 90, 22,
        "assertion `left == right` failed\n  left: true\n right: false"),
    "exception_checks_fail": "".join([
        report("exception_checks_fail", "check", 47, 45,
               "call did not throw as expected\n expected: `std::out_of_range`\n"
               "   thrown: nothing"),
        report("exception_checks_fail", "check", 48, 45,
               "call threw an exception of another type\n expected: `std::out_of_range`\n"
               " matching: exactly \"key 'name' not found\"\n   thrown: `std::domain_error`\n"
               "  message: \"key 'name' holds \\\"demo\\\", not a whole number\""),
        report("exception_checks_fail", "check", 50, 45,
               "call threw an exception of another type\n expected: `std::out_of_range`\n"
               "   thrown: `int`"),
        report("exception_checks_fail", "check", 51, 45,
               "exception message did not match\n expected: `std::out_of_range`\n"
               " matching: exactly \"key 'size' is missing\"\n   thrown: `std::out_of_range`\n"
               "  message: \"key 'size' not found\""),
        report("exception_checks_fail", "check", 53, 45,
               "exception message did not match\n expected: `std::out_of_range`\n"
               " matching: contains \"colour\"\n   thrown: `std::out_of_range`\n"
               "  message: \"key 'size' not found\""),
        report("exception_checks_fail", "check", 55, 27,
               "call threw an exception where none was expected\n"
               "   thrown: `std::out_of_range`\n  message: \"key 'size' not found\""),
        report("exception_checks_fail", "panic", 56, 50,
               "call did not throw as expected\n expected: `std::invalid_argument`\n"
               "   thrown: nothing"),
        BACKTRACE_NOTE]),
    "numbers::lookup": report(
        "numbers::lookup", "check", 98, 22,
        "assertion `left == right` failed\n  left: \"numbers::lookup\"\n right: \"numbers\""),
    "relative_tolerance_fails": "".join([
        report("relative_tolerance_fails", "check", 79, 24,
               "assertion `|left - right| <= tolerance * max(|left|, |right|)` failed\n"
               "      left: 2e+12\n     right: 2.001e+12\n tolerance: 1e-06"),
        report("relative_tolerance_fails", "panic", 80, 25,
               "assertion `|left - right| <= tolerance * max(|left|, |right|)` failed: mean\n"
               "      left: 2e+12\n     right: 2.001e+12\n tolerance: 1e-06")]),
    "sections_fail_alone": "".join([
        report("sections_fail_alone", "check", 30, 34,
               "assertion `left == right` failed\n  left: 3\n right: 4\n"
               "section: lookup / present / as number"),
        report("sections_fail_alone", "panic", 33, 35,
               "assertion `left == right` failed\n  left: \"demo\"\n right: \"dem0\"\n"
               "section: lookup / present / as text"),
        report("sections_fail_alone", "panic", 25, 14,
               "test threw an exception of type `std::domain_error`: key 'name' holds \"demo\", "
               "not a whole number\nsection: escapes")]),
    "text::lookup": report(
        "text::lookup", "check", 94, 22,
        "assertion `left == right` failed\n  left: \"text::lookup\"\n right: \"text\""),
    "typed_fails_for_one<std::string>": report(
        "typed_fails_for_one<std::string>", "check", 74, 68,
        "assertion `left == right` failed\n  left: \"042\"\n right: \"42\""),
    "values_print_exactly": "".join([
        report("values_print_exactly", "check", 84, 22,
               "assertion `left == right` failed\n  left: less\n right: greater"),
        report("values_print_exactly", "check", 85, 22,
               "assertion `left == right` failed\n  left: [true, false]\n right: [true, true]"),
        report("values_print_exactly", "check", 86, 22,
               "assertion `left == right` failed\n  left: \"caf\u00e9 \\xff\"\n"
               " right: \"caf\u00e9 \ufffd\"")]),
}


def neutral(text):
    """Thread ids vary; clang's columns are a call's first character, where g++'s (the ones
    written above) are its opening parenthesis, so under clang columns are left out."""
    text = re.sub(r"thread '([^']*)' \(\d+\)", r"thread '\1' ({tid})", text)
    if os.environ.get("CXX_COMPILER_ID") == "Clang":
        text = re.sub(r"(\.cpp:\d+):\d+:", r"\1:{column}:", text)
    return text


def finished(program, args, env=GATE):
    result = run(program, args, env)
    shutil.rmtree(result.tmpdir, ignore_errors=True)
    return result


def json_results(text):
    events = [json.loads(line) for line in text.splitlines()]
    return events, {e["name"]: e for e in events
                    if e["type"] == "test" and e["event"] != "started"}


class SectionSuite(unittest.TestCase):
    def test_every_test_passes_in_parallel_and_each_type_and_display_name_is_a_test(self):
        for attempt in range(5):
            result = finished(SECTION_SUITE, ["--format", "json", *UNSTABLE],
                              {**GATE, "HARNESS_TEST_THREADS": "8"})
            with self.subTest(attempt=attempt):
                self.assertEqual(result.status, 0, result.out + result.err)
                events, results = json_results(result.out)
                self.assertEqual(sorted(results), PASSING)
                self.assertEqual((events[-1]["event"], events[-1]["passed"]), ("ok", len(PASSING)))

    def test_the_listing_and_filters_use_the_names_as_registered(self):
        listing = finished(SECTION_SUITE, ["--list"]).out
        self.assertEqual(listing, "".join(f"{name}: test\n" for name in PASSING) +
                         f"\n{len(PASSING)} tests, 0 benchmarks\n")
        for name in ("comparison: 3-way", "reads_back_what_was_set<std::string>"):
            with self.subTest(name=name):
                result = finished(SECTION_SUITE, ["--exact", name])
                self.assertEqual(result.status, 0, result.out)
                self.assertIn(f"test {name} ... ok\n", result.out)
                self.assertIn("1 passed; 0 failed", result.out)

    def test_a_display_name_that_another_test_has_is_refused(self):
        result = finished(DISPLAY_NAME_TWICE, [])
        self.assertEqual(result.status, 101)
        self.assertEqual(result.out, "")
        self.assertRegex(result.err, r"^error: [^\n]*three_way[^\n]*\n$")

    @unittest.skipUnless(shutil.which("ctest") and BUILD_DIR, "needs the build's CTest")
    def test_ctest_registers_each_test_by_its_name(self):
        listed = subprocess.run(["ctest", "--test-dir", BUILD_DIR, "-N", "-R", r"^section_suite\."],
                                capture_output=True, text=True, timeout=120).stdout
        names = re.findall(r"Test +#\d+: (section_suite\.[^\n]+)", listed)
        self.assertEqual(sorted(names), sorted(f"section_suite.{name}" for name in PASSING))


class SectionSuiteFaults(unittest.TestCase):
    def test_each_failure_shows_its_exact_text(self):
        result = finished(SECTION_SUITE_FAULTS,
                          ["--format", "json", "--test-threads", "1", *UNSTABLE])
        self.assertEqual(result.status, 101)
        events, results = json_results(result.out)
        failed = sorted(name for name, e in results.items() if e["event"] == "failed")
        self.assertEqual(failed, sorted(EXPECTED))
        for name, expected in EXPECTED.items():
            with self.subTest(test=name):
                self.assertEqual(neutral(results[name]["stdout"]), neutral(expected))
        self.assertEqual((events[-1]["passed"], events[-1]["failed"]), (2, 9))


if __name__ == "__main__":
    unittest.main()
