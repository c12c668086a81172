"""The harness's folders form one line: the checker passes the source tree and names every
include that points up the line, in a small tree made for it."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

from e2e_support import SOURCE_ROOT

CHECKER = os.path.join(SOURCE_ROOT, "tools", "check_folder_line.py")


def check(root):
    return subprocess.run([sys.executable, CHECKER, str(root)], capture_output=True, text=True,
                          timeout=60)


def tree(files):
    """A source root holding `files` ({path under harness/: text}) in a temporary directory."""
    holder = tempfile.TemporaryDirectory()
    for name, text in files.items():
        path = pathlib.Path(holder.name, "harness", name)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    return holder


class FolderLineTest(unittest.TestCase):
    def test_the_source_tree_keeps_the_line(self):
        result = check(SOURCE_ROOT)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")

    def test_each_kind_of_break_is_named_with_its_place(self):
        cases = {
            "core/panic.cpp": '#include "options/run_options.hpp"\n',
            "selection/listing.hpp": '#pragma once\n\n#include "reports/formatter.hpp"\n',
            "platform/files.cpp": '#include <execution/capture.hpp>\n',
            "include/harness/panic.hpp": '#include "core/outcome.hpp"\n',
        }
        for name, text in cases.items():
            with self.subTest(name=name), tree({name: text}) as root:
                result = check(root)
                self.assertEqual(result.returncode, 1, result.stderr)
                line = text.count("\n")
                self.assertIn(f"harness/{name}:{line}: {text.splitlines()[-1]}", result.stderr)

    def test_includes_down_the_line_and_of_the_entry_pass(self):
        files = {
            "reports/listing.cpp": '#include "platform/files.hpp"\n#include "core/outcome.hpp"\n'
                                   '#include "reports/listing.hpp"\n#include <string>\n',
            "entry.cpp": '#include "reports/report_driver.hpp"\n#include "harness/main.hpp"\n',
            "options/command_line.cpp": '#include "core/panic_report.hpp"\n',
            "include/harness/harness.hpp": '#include "harness/panic.hpp"\n',
        }
        with tree(files) as root:
            result = check(root)
            self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
