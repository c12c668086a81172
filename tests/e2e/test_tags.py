"""Tags: the listing in every style, selection by HARNESS_TAGS, and the errors."""

import json
import os
import unittest

from e2e_support import UNSTABLE, run

PROGRAM = os.environ.get("TAGS_PROGRAM", "")
REFUSED = os.environ.get("TAGS_REFUSED_PROGRAM", "")
GATE = {"HARNESS_BOOTSTRAP": "1"}

LISTING = """parses: test [fast]
reads_the_cache: test [fast][db]
untagged: test
writes_the_disk: test [slow][db]
"""
SUMMARY = "\n4 tests, 0 benchmarks\n"


def ran(result):
    return sorted(line.split(" ")[1] for line in result.out.splitlines()
                  if line.startswith("test ") and line.endswith(" ok"))


class Tags(unittest.TestCase):
    def test_the_listing_shows_them_in_every_style(self):
        for style, summary in (("pretty", SUMMARY), ("terse", ""), ("junit", SUMMARY)):
            with self.subTest(style=style):
                listed = run(PROGRAM, ["--list", "--format", style, *UNSTABLE], GATE)
                self.assertEqual(listed.out, LISTING + summary)
        events = {json.loads(line).get("name"): line for line in
                  run(PROGRAM, ["--list", "--format", "json", *UNSTABLE], GATE).out.splitlines()}
        self.assertTrue(events["reads_the_cache"].endswith(
            '"end_col": 29, "tags": ["fast", "db"] }'), events["reads_the_cache"])
        self.assertTrue(events["parses"].endswith('"end_col": 20, "tags": ["fast"] }'),
                        events["parses"])
        self.assertTrue(events["untagged"].endswith('"end_col": 22 }'), events["untagged"])

    def test_a_tag_expression_selects_tests(self):
        cases = [("[fast]", ["parses", "reads_the_cache"]),
                 ("[fast][db]", ["reads_the_cache"]),
                 ("[FAST] ~[db]", ["parses"]),
                 ("[slow],[fast]~[db]", ["parses", "writes_the_disk"]),
                 ("~[db]", ["parses", "untagged"])]
        for expression, expected in cases:
            with self.subTest(expression=expression):
                result = run(PROGRAM, ["--test-threads", "1"], {"HARNESS_TAGS": expression})
                self.assertEqual(result.status, 0, result.err)
                self.assertEqual(ran(result), expected)
                filtered = 4 - len(expected)
                self.assertIn(f"; {filtered} filtered out;", result.out)

    def test_a_tag_expression_that_matches_nothing_or_is_none_is_an_error(self):
        nothing = run(PROGRAM, [], {"HARNESS_TAGS": "[io]"})
        self.assertEqual((nothing.status, nothing.out), (101, ""))
        self.assertEqual(nothing.err,
                         'error: the tag expression "[io]" of HARNESS_TAGS matches no test\n')
        listed = run(PROGRAM, ["--list"], {"HARNESS_TAGS": "[io]"})
        self.assertEqual(listed.status, 101)
        malformed = run(PROGRAM, [], {"HARNESS_TAGS": "fast"})
        self.assertEqual((malformed.status, malformed.out), (101, ""))
        self.assertEqual(malformed.err, "error: HARNESS_TAGS is `fast`, should be a tag expression "
                                        "such as `[fast]~[db],[io]`\n")

    def test_tags_that_are_not_words_in_brackets_are_refused_at_start(self):
        refused = run(REFUSED, [])
        self.assertEqual((refused.status, refused.out), (101, ""))
        self.assertEqual(refused.err, 'error: the tags "[fast] [db]" of the test "tagged_badly" '
                                      'are not words in brackets, such as "[fast][db]"\n')


if __name__ == "__main__":
    unittest.main()
