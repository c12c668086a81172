"""Test names are checked when the program starts, whether it runs or lists."""

import json
import os
import unittest

from e2e_support import UNSTABLE, run

NAMES_PROGRAM = os.environ.get("NAMES_PROGRAM", "")
DUPLICATE_NAMES_PROGRAM = os.environ.get("DUPLICATE_NAMES_PROGRAM", "")
GATE = {"HARNESS_BOOTSTRAP": "1"}


class Names(unittest.TestCase):
    def test_ambiguous_or_broken_names_are_refused_with_one_line(self):
        cases = {
            "duplicate": 'error: more than one test is named "twice"\n',
            "name_not_utf8": 'error: the test name "bad\ufffdname" is not valid UTF-8\n',
            "message_not_utf8": 'error: the ignore message of the test "why" is not valid UTF-8\n',
            "nul_in_name": 'error: the test name "nul\\0inside" holds a control character\n',
            "bell_in_name": 'error: the test name "bell\\u{7}" holds a control character\n',
        }
        for case, error in cases.items():
            for args in ([], ["--list"], [*UNSTABLE, "--format", "json"],
                         [*UNSTABLE, "--format", "junit"]):
                with self.subTest(case=case, args=args):
                    result = run(NAMES_PROGRAM, args, {"NAMES_CASE": case, **GATE})
                    self.assertEqual((result.status, result.out, result.err), (101, "", error))

    def test_a_name_declared_in_two_files_names_both_places(self):
        for args in ([], ["--list"]):
            with self.subTest(args=args):
                result = run(DUPLICATE_NAMES_PROGRAM, args)
                self.assertEqual((result.status, result.out), (101, ""))
                self.assertRegex(result.err, r'^error: more than one test is named '
                                 r'"declared_twice": declared at '
                                 r'tests/e2e/duplicate_names/first\.cpp:4:14 and at '
                                 r'tests/e2e/duplicate_names/second\.cpp:4:14\n\Z')

    def test_other_odd_names_run_and_list_as_before(self):
        listed = run(NAMES_PROGRAM, ["--list", "--format", "terse"])
        self.assertEqual((listed.status, listed.err), (0, ""))
        self.assertEqual(listed.out, 'alpha: test\nquote" tab\t back\\slash: test\n')
        ran = run(NAMES_PROGRAM, [*UNSTABLE, "--format", "json"], GATE)
        self.assertEqual(ran.status, 0, ran.err)
        names = {json.loads(line).get("name") for line in ran.out.splitlines()}
        self.assertIn('quote" tab\t back\\slash', names)


if __name__ == "__main__":
    unittest.main()
