"""The README's start: its CMakeLists.txt and test file, built, run and run under CTest with the
commands it prints, beside a checkout of this repository, give the output it shows."""

import os
import shutil
import subprocess
import tempfile
import unittest

from e2e_support import JOBS, SOURCE_ROOT, clean_environment, normalise, readme_block


def as_run(line):
    """The README's commands use four jobs; here they use the test command's share."""
    return line.replace("-j 4", f"-j {JOBS}")


class Start(unittest.TestCase):
    def test_start_builds_runs_and_runs_under_ctest_as_printed(self):
        scratch = tempfile.mkdtemp(prefix="e2e-start-")
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        os.symlink(SOURCE_ROOT, os.path.join(scratch, "stream_hook_race"))
        project = os.path.join(scratch, "my_project")
        os.makedirs(project)
        for name, marker in (("CMakeLists.txt", "start cmake"), ("my_tests.cpp", "start test file")):
            with open(os.path.join(project, name), "w") as f:
                f.write(readme_block(marker))
        outputs = []
        for line in readme_block("start commands").splitlines():
            with self.subTest(command=line):
                ran = subprocess.run(as_run(line), shell=True, cwd=scratch, capture_output=True,
                                     text=True, timeout=900, env=clean_environment())
                self.assertEqual(ran.returncode, 0, ran.stdout + ran.stderr)
                outputs.append(ran.stdout)
        _, _, program, under_ctest = outputs
        # The tests run side by side: their lines come in any order.
        self.assertEqual(sorted(normalise(program).splitlines()),
                         sorted(normalise(readme_block("start output")).splitlines()))
        self.assertIn("100% tests passed, 0 tests failed out of 2", under_ctest)


if __name__ == "__main__":
    unittest.main()
