"""A run split across processes by the CI runners' variables, and the JUnit file they ask for."""

import json
import os
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from e2e_support import E2E_PROGRAM, UNSTABLE, run, validate_junit

# The stack-hungry test needs HARNESS_MIN_STACK; without it, it would overflow.
SELECTION = ["--skip", "stack_hungry"]


def case_names(path):
    """The case of every test in a JUnit file: a name's last part (its module is a class)."""
    return [case.get("name") for case in ElementTree.parse(path).iter("testcase")]


def last_parts(names):
    return sorted(name.split("::")[-1] for name in names)


def finished_names(json_lines):
    """The name of every test that a JSON report says has ended, in the order they ended."""
    events = [json.loads(line) for line in json_lines.splitlines() if line.startswith("{")]
    return [e["name"] for e in events
            if e.get("type") in ("test", "bench") and e.get("event") in ("ok", "failed", "ignored")]


class Sharding(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="e2e-shards-")
        self.addCleanup(shutil.rmtree, self.scratch)

    def path(self, name):
        return os.path.join(self.scratch, name)

    def validate(self, path):
        validate_junit(self, path)

    def selected(self, selection=SELECTION):
        listed = run(E2E_PROGRAM, ["--list", "--format", "terse", *selection])
        self.assertEqual(listed.status, 0, listed.err)
        return [line.rsplit(": ", 1)[0] for line in listed.out.splitlines() if ": " in line]

    def test_shards_together_run_every_selected_test_exactly_once(self):
        selected = self.selected()
        registered = len(self.selected([]))
        for total in range(1, 8):
            ran = []
            for index in range(total):
                with self.subTest(total=total, index=index):
                    xml = self.path(f"{total}-{index}.xml")
                    status = self.path(f"{total}-{index}.status")
                    result = run(E2E_PROGRAM, [*UNSTABLE, "--format", "json", *SELECTION], {
                        "HARNESS_BOOTSTRAP": "1",
                        "TEST_TOTAL_SHARDS": str(total), "TEST_SHARD_INDEX": str(index),
                        "TEST_SHARD_STATUS_FILE": status, "XML_OUTPUT_FILE": xml})
                    self.assertIn(result.status, (0, 101), result.err)
                    self.assertTrue(os.path.exists(status), "the status file is not touched")
                    names = finished_names(result.out)
                    self.assertEqual(sorted(names), sorted(selected[index::total]))
                    # The others of the registered tests count as filtered out.
                    self.assertIn(f'"filtered_out": {registered - len(names)}', result.out)
                    self.validate(xml)
                    self.assertLessEqual(set(case_names(xml)), set(last_parts(names)))
                    ran += names
            self.assertEqual(sorted(ran), sorted(selected), f"{total} shards")

    def test_xml_output_file_holds_the_whole_run_whatever_the_console_format(self):
        xml = self.path("run.xml")
        result = run(E2E_PROGRAM, ["--format", "terse", *SELECTION], {"XML_OUTPUT_FILE": xml})
        self.assertEqual(result.status, 101, result.err)
        self.assertFalse(result.out.lstrip().startswith("<?xml"), "the console stays terse")
        self.validate(xml)
        # Every selected test has its case, an ignored one too.
        self.assertEqual(sorted(case_names(xml)), last_parts(self.selected()))

    def test_without_the_variables_nothing_moves(self):
        plain = run(E2E_PROGRAM, ["--test-threads", "1", *SELECTION])
        empty = run(E2E_PROGRAM, ["--test-threads", "1", *SELECTION],
                    {"TEST_SHARD_STATUS_FILE": self.path("unused"), "XML_OUTPUT_FILE": ""})
        self.assertEqual((empty.status, empty.err), (plain.status, plain.err))
        self.assertEqual(len(empty.out.splitlines()), len(plain.out.splitlines()))
        self.assertFalse(os.path.exists(self.path("unused")))

    def test_bad_values_are_one_error_line_and_status_101(self):
        cases = [
            ({"TEST_TOTAL_SHARDS": "0", "TEST_SHARD_INDEX": "0"},
             "error: TEST_TOTAL_SHARDS must be a number > 0 (was `0`)\n"),
            ({"TEST_TOTAL_SHARDS": "2", "TEST_SHARD_INDEX": "2"},
             "error: TEST_SHARD_INDEX must be less than TEST_TOTAL_SHARDS (was 2 of 2)\n"),
            ({"TEST_TOTAL_SHARDS": "2"},
             "error: TEST_SHARD_INDEX must be set when TEST_TOTAL_SHARDS is\n"),
            ({"TEST_TOTAL_SHARDS": "2", "TEST_SHARD_INDEX": "0",
              "TEST_SHARD_STATUS_FILE": self.path("no/such/dir/status")},
             "error: cannot write the shard status file "),
        ]
        for env, error in cases:
            with self.subTest(env=env):
                result = run(E2E_PROGRAM, SELECTION, env)
                self.assertEqual(result.status, 101)
                self.assertTrue(result.err.startswith(error), result.err)
                self.assertEqual(result.err.count("\n"), 1, result.err)
                self.assertEqual(result.out, "")


if __name__ == "__main__":
    unittest.main()
