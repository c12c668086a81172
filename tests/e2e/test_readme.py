"""The README's examples are what the program does: its example file, commands and outputs."""

import os
import re
import shlex
import tempfile
import unittest

from e2e_support import SOURCE_ROOT, normalise, run

README_EXAMPLE = os.environ.get("README_EXAMPLE", "")
PROGRAMS = {"readme_example": README_EXAMPLE,
            "readme_own_main": os.environ.get("README_OWN_MAIN", ""),
            "readme_suite_example": os.environ.get("README_SUITE_EXAMPLE", ""),
            "readme_sections_example": os.environ.get("README_SECTIONS_EXAMPLE", "")}
GATE = {"HARNESS_BOOTSTRAP": "1"}


def readme():
    with open(os.path.join(SOURCE_ROOT, "README.md")) as f:
        return f.read()


def blocks_after(marker_pattern, text):
    """(marker match, fenced block body) for every fenced block right after a marker."""
    pattern = re.compile(marker_pattern + r"\n```[a-z]*\n(.*?)```", re.S)
    return [(m, m.group(m.lastindex)) for m in pattern.finditer(text)]


def run_example(args, cwd=None, name="readme_example"):
    return run(PROGRAMS[name], args, GATE if "-Z" in args else {}, cwd=cwd, argv0=name)


def compiler_neutral(text):
    """The README shows g++'s columns, which are a call's opening parenthesis; clang's are the
    call's first character. Under clang, the columns of source locations are left out."""
    if os.environ.get("CXX_COMPILER_ID") != "Clang":
        return text
    return re.sub(r"(\.cpp:\d+):\d+:", r"\1:{column}:", text)


class Readme(unittest.TestCase):
    def test_example_files_are_the_ones_built(self):
        for lead, name in ((r"A complete test file", "readme_example.cpp"),
                           (r"A program with a `main` of its own", "readme_own_main.cpp"),
                           (r"A suite of the kind a library keeps", "readme_suite_example.cpp"),
                           (r"\(`tests/e2e/readme_sections_example.cpp`", "readme_sections_example.cpp")):
            with self.subTest(name=name):
                (_, code), = blocks_after(lead + r"[^\n]*\n", readme())
                with open(os.path.join(SOURCE_ROOT, "tests", "e2e", name)) as f:
                    self.assertEqual(code, f.read())

    def test_outputs(self):
        examples = blocks_after(r"<!-- (readme_example|readme_own_main|readme_suite_example|readme_sections_example) ([^>]*) -->", readme())
        self.assertGreaterEqual(len(examples), 8)
        for match, shown in examples:
            args = shlex.split(match.group(2))
            with self.subTest(program=match.group(1), args=args):
                result = run_example(args, name=match.group(1))
                self.assertEqual(compiler_neutral(normalise(result.out)),
                                 compiler_neutral(normalise(shown)))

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
