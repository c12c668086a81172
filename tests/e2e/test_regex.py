"""matches_regex takes any text and any pattern without taking the run down."""

import os
import unittest

from e2e_support import run

REGEX_PROGRAM = os.environ.get("REGEX_PROGRAM", "")
GATE = {"HARNESS_BOOTSTRAP": "1"}
# Each run here ends in well under a second on a backtracking-free engine.
RUN_BOUND = 60


class Regex(unittest.TestCase):
    def test_long_texts_match_and_bad_patterns_fail_their_own_test(self):
        ran = run(REGEX_PROGRAM, ["--test-threads", "1"], GATE, timeout=RUN_BOUND)
        self.assertEqual(ran.status, 101, ran.err)
        for name, verdict in (("a_long_text_matches_dot_star", "ok"),
                              ("a_long_text_matches_an_alternation", "ok"),
                              ("a_pathological_pattern_ends", "FAILED"),
                              ("an_invalid_pattern", "FAILED"),
                              ("runs_after_the_others", "ok")):
            with self.subTest(name=name):
                self.assertIn(f"test {name} ... {verdict}\n", ran.out)
        self.assertIn('harness::matches_regex: "(a" is not a regular expression: ', ran.out)
        self.assertIn("test result: FAILED. 3 passed; 2 failed;", ran.out)


if __name__ == "__main__":
    unittest.main()
