"""Suites written for Catch2 v3 and doctest, ported by the README's sed scripts alone: the
scripts in the README are the ones the build applies, the ported suites pass in parallel, and
their failing twins report byte for byte what tests/e2e/migration/*_faulty.txt holds."""

import os
import re
import unittest

from e2e_support import SOURCE_ROOT, normalise, run
from test_readme import compiler_neutral

MIGRATION = os.path.join(SOURCE_ROOT, "tests", "e2e", "migration")
SUITES = {
    "catch2": (os.environ.get("PORTED_CATCH2", ""), os.environ.get("PORTED_CATCH2_FAULTY", ""),
               "8 passed; 0 failed; 1 ignored"),
    "doctest": (os.environ.get("PORTED_DOCTEST", ""),
                os.environ.get("PORTED_DOCTEST_FAULTY", ""), "5 passed; 0 failed; 1 ignored"),
}
PARALLEL = {"HARNESS_TEST_THREADS": "8"}


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class Migration(unittest.TestCase):
    def test_the_readme_gives_the_scripts_the_build_applies(self):
        readme = read(os.path.join(SOURCE_ROOT, "README.md"))
        for style in SUITES:
            with self.subTest(style=style):
                shown = re.search(rf"<!-- {style}.sed -->\n```sed\n(.*?)```", readme, re.S)
                self.assertIsNotNone(shown, f"no {style}.sed block in the README")
                self.assertEqual(shown[1], read(os.path.join(MIGRATION, f"{style}.sed")))

    def test_the_ported_suites_pass_ten_times_at_eight_threads(self):
        for style, (program, _, tally) in SUITES.items():
            for attempt in range(10):
                with self.subTest(style=style, attempt=attempt):
                    result = run(program, [], PARALLEL)
                    self.assertEqual(result.status, 0, result.out + result.err)
                    self.assertIn(f"test result: ok. {tally};", result.out)

    def test_the_failing_twins_report_what_their_files_hold(self):
        for style, (_, faulty, _) in SUITES.items():
            with self.subTest(style=style):
                result = run(faulty, ["--test-threads", "1"])
                self.assertEqual((result.status, result.err), (101, ""))
                expected = read(os.path.join(MIGRATION, f"{style}_faulty.txt"))
                self.assertEqual(compiler_neutral(normalise(result.out)),
                                 compiler_neutral(expected))


if __name__ == "__main__":
    unittest.main()
