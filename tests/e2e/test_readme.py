"""The README's examples are what the program does: its example file, commands and outputs."""

import os
import re
import shlex
import tempfile
import unittest

from e2e_support import SOURCE_ROOT, normalise, run

README_EXAMPLE = os.environ.get("README_EXAMPLE", "")
GATE = {"HARNESS_BOOTSTRAP": "1"}


def readme():
    with open(os.path.join(SOURCE_ROOT, "README.md")) as f:
        return f.read()


def blocks_after(marker_pattern, text):
    """(marker match, fenced block body) for every fenced block right after a marker."""
    pattern = re.compile(marker_pattern + r"\n```[a-z]*\n(.*?)```", re.S)
    return [(m, m.group(m.lastindex)) for m in pattern.finditer(text)]


def run_example(args, cwd=None):
    return run(README_EXAMPLE, args, GATE if "-Z" in args else {}, cwd=cwd,
               argv0="readme_example")


class Readme(unittest.TestCase):
    def test_example_file_is_the_one_built(self):
        (_, code), = blocks_after(r"A complete test file[^\n]*\n", readme())
        with open(os.path.join(SOURCE_ROOT, "tests", "e2e", "readme_example.cpp")) as f:
            self.assertEqual(code, f.read())

    def test_outputs(self):
        examples = blocks_after(r"<!-- readme_example ([^>]*) -->", readme())
        self.assertGreaterEqual(len(examples), 5)
        for match, shown in examples:
            args = shlex.split(match.group(1))
            with self.subTest(args=args):
                self.assertEqual(normalise(run_example(args).out), normalise(shown))

    def test_commands_are_accepted(self):
        (_, commands), = blocks_after(r"<!-- accepted commands -->", readme())
        with tempfile.TemporaryDirectory() as cwd:
            for line in commands.splitlines():
                args = shlex.split(line.split("#")[0])[1:]
                with self.subTest(args=args):
                    result = run_example(args, cwd=cwd)
                    self.assertIn(result.status, (0, 101))
                    self.assertNotRegex(result.err, r"(?m)^error: ")


if __name__ == "__main__":
    unittest.main()
