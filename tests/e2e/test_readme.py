"""The README's examples are what the program does: its example file, commands and outputs."""

import itertools
import json
import os
import re
import shlex
import tempfile
import unittest

from e2e_support import SOURCE_ROOT, normalise, readme, run

README_EXAMPLE = os.environ.get("README_EXAMPLE", "")
PROGRAMS = {"readme_example": README_EXAMPLE,
            "readme_own_main": os.environ.get("README_OWN_MAIN", ""),
            "readme_suite_example": os.environ.get("README_SUITE_EXAMPLE", ""),
            "readme_sections_example": os.environ.get("README_SECTIONS_EXAMPLE", "")}
GATE = {"HARNESS_BOOTSTRAP": "1"}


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


def github_anchor(heading):
    """The anchor GitHub gives a heading: lower case, without backticks and punctuation but
    hyphens, spaces as hyphens."""
    return re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-")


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

    def test_commands_are_accepted_as_printed(self):
        (_, commands), = blocks_after(r"<!-- accepted commands -->", readme())
        with tempfile.TemporaryDirectory() as cwd:
            for line in commands.splitlines():
                words = shlex.split(line.split("#")[0])
                # Leading NAME=value words are the command's environment, as the shell has it.
                leading = itertools.takewhile(lambda w: re.match(r"^[A-Z_]+=", w), words)
                settings = dict(w.split("=", 1) for w in leading)
                program, *args = words[len(settings):]
                with self.subTest(line=line):
                    result = run(PROGRAMS[program], args, settings, cwd=cwd, argv0=program)
                    self.assertIn(result.status, (0, 101))
                    self.assertNotRegex(result.err, r"(?m)^error: ")

    def test_usage_excerpts_are_lines_of_the_usage_text(self):
        (_, excerpts), = blocks_after(r"<!-- usage excerpts -->", readme())
        usage = run_example(["--help"]).out.splitlines()
        for line in excerpts.splitlines():
            with self.subTest(line=line):
                self.assertIn(line.rstrip(), [l.rstrip() for l in usage])

    def test_quoted_errors_and_warnings_are_what_the_program_writes(self):
        prose = " ".join(readme().split())
        cases = [(["-Z", "unstable-options"],
                  "error: the option `Z` is only accepted on the nightly compiler"),
                 (["--shuffle"], 'error: The "shuffle" flag is only accepted on the nightly '
                                 "compiler with -Z unstable-options"),
                 (["--logfile", "run.log", "adds"], "warning: `--logfile` is deprecated")]
        with tempfile.TemporaryDirectory() as cwd:
            for args, text in cases:
                with self.subTest(args=args):
                    self.assertIn(f"``{text}``", prose)
                    self.assertIn(text, run(README_EXAMPLE, args, cwd=cwd).err)

    def test_contents_link_to_headings_and_list_every_section(self):
        text = readme()
        contents = re.search(r"<!-- contents -->\n(.*?)\n\n", text, re.S)[1]
        links = set(re.findall(r"\]\(#([^)]+)\)", contents))
        headings = {github_anchor(h) for h in re.findall(r"^#{2,3} (.+)$", text, re.M)}
        self.assertEqual(links - headings, set(), "links to no heading")
        sections = {github_anchor(h) for h in re.findall(r"^## (.+)$", text, re.M)}
        self.assertEqual(sections - links, set(), "sections missing from the contents")

    def test_presets_table_lists_every_preset(self):
        table = re.search(r"<!-- presets -->\n(.*?)\n\n", readme(), re.S)[1]
        listed = re.findall(r"^\| `([a-z0-9]+)` \|", table, re.M)
        with open(os.path.join(SOURCE_ROOT, "CMakePresets.json")) as f:
            presets = json.load(f)["configurePresets"]
        self.assertEqual(listed, [p["name"] for p in presets if not p.get("hidden")])


if __name__ == "__main__":
    unittest.main()
