"""The installed GitHub Actions problem matcher turns the failures of a real run into
annotations with the right file, line, column and message. Its patterns are run here as GitHub
runs them: the first pattern on a line, the second on the line after it."""

import json
import os
import re
import shutil
import unittest

from e2e_support import SOURCE_ROOT, installed_package, readme, run

COMPILER = os.environ.get("CXX_COMPILER_ID", "GNU")
# (program, arguments, [(file, line, column by compiler, message)]): g++'s column is a call's
# opening parenthesis, clang's the call's first character.
CASES = [
    ("README_EXAMPLE", ["--exact", "wrong_on_purpose"], [
        ("tests/e2e/readme_example.cpp", 21, {"GNU": 52, "Clang": 34},
         "assertion `left == right` failed: two and two")]),
    ("README_SUITE_EXAMPLE", ["--exact", "wrong_on_purpose"], [
        ("tests/e2e/readme_suite_example.cpp", 64, {"GNU": 22, "Clang": 5},
         "assertion `left == right` failed"),
        ("tests/e2e/readme_suite_example.cpp", 65, {"GNU": 22, "Clang": 5},
         "assertion `left < right` failed: alphabetical"),
        ("tests/e2e/readme_suite_example.cpp", 66, {"GNU": 5, "Clang": 5},
         "assertion failed: std::string_view(\"abc\").empty()")]),
]


def annotations(matcher, text):
    """[(file, line, column, message)] that a two-line problem matcher gives for `text`."""
    location, message = matcher["pattern"]
    lines = text.splitlines()
    found = []
    for at, line in enumerate(lines[:-1]):
        where = re.search(location["regexp"], line)
        said = where and re.search(message["regexp"], lines[at + 1])
        if said:
            found.append((where[location["file"]], int(where[location["line"]]),
                          int(where[location["column"]]), said[message["message"]]))
    return found


class CiAnnotations(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch, prefix = installed_package("e2e-ci-annotations-")
        with open(os.path.join(prefix, "share", "harness", "harness-problem-matcher.json")) as f:
            cls.matchers = json.load(f)["problemMatcher"]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_one_error_matcher(self):
        self.assertEqual([(m["owner"], m["severity"], len(m["pattern"])) for m in self.matchers],
                         [("harness", "error", 2)])

    def test_failures_of_a_real_run_become_annotations(self):
        for program, args, expected in CASES:
            with self.subTest(program=program):
                result = run(os.environ[program], args)
                self.assertEqual(result.status, 101, result.err)
                self.assertEqual(annotations(self.matchers[0], result.out), [
                    (file, line, columns[COMPILER], message)
                    for file, line, columns, message in expected])

    def test_passing_and_ignored_tests_give_none(self):
        result = run(os.environ["README_EXAMPLE"], ["adds", "reaches"])
        self.assertEqual(result.status, 0, result.err)
        self.assertEqual(annotations(self.matchers[0], result.out), [])

    def test_readme_adds_the_matcher_of_the_source_tree(self):
        added = re.search(r'"::add-matcher::stream_hook_race/(\S+)"', readme())[1]
        with open(os.path.join(SOURCE_ROOT, added)) as f:
            self.assertEqual(json.load(f)["problemMatcher"], self.matchers)


if __name__ == "__main__":
    unittest.main()
