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

    def test_names_with_control_characters_run_and_show_as_each_report_writes_them(self):
        names = ["alpha", "bell\a", "nul\0inside", 'q"uote\\back\ttab\x1besc']
        env = {"NAMES_CASE": "control_characters", **GATE}
        listed = run(NAMES_PROGRAM, ["--list", "--format", "terse"], env)
        self.assertEqual((listed.status, listed.err), (0, ""))
        self.assertEqual(listed.out, "".join(f"{name}: test\n" for name in names))
        pretty = run(NAMES_PROGRAM, ["--test-threads", "1"], env)
        self.assertEqual(pretty.status, 0, pretty.err)
        self.assertIn("".join(f"test {name} ... ok\n" for name in names), pretty.out)
        ran = run(NAMES_PROGRAM, [*UNSTABLE, "--format", "json", "--test-threads", "1"], env)
        self.assertEqual(ran.status, 0, ran.err)
        self.assertIn('"name": "q\\"uote\\\\back\\ttab\\u001besc"', ran.out)
        self.assertIn('"name": "nul\\u0000inside"', ran.out)
        self.assertEqual([json.loads(line).get("name") for line in ran.out.splitlines()
                          if '"started"' in line][1:], names)
        junit = run(NAMES_PROGRAM, [*UNSTABLE, "--format", "junit", "--test-threads", "1"], env)
        self.assertEqual(junit.status, 0, junit.err)
        self.assertIn('<testcase classname="tests" name="q&quot;uote\\back&#x9;tab\ufffdesc"'
                      ' time="0"/>', junit.out)


if __name__ == "__main__":
    unittest.main()
